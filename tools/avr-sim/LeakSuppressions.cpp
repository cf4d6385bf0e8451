// For sanitised builds: libsimavr 1.6 keeps its IRQ pool (the IRQ table, their
// names and their notify hooks) past avr_terminate(), so that every run of
// avr-sim would be reported as leaking memory that is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsimavr.so\n"; }
