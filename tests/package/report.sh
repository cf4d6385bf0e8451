# Sourced by the tests in this folder: fail records a failure and goes on,
# so that one run shows every fault; finish ends the test with its verdict.
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# finish SUMMARY: prints SUMMARY and exits 0 when nothing failed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1"
  exit 0
}
