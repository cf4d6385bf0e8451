// Why a port could not be used, said to the user after the operation's own
// message and a blank line: the device and the reason, in this tool's words,
// with what to do about it.
#pragma once

#include <string>

// device: the path that was opened (or the name that was looked for);
// err: the system error of the failing open (LastSystemError). A port in use
// (EBUSY; ERROR_ACCESS_DENIED on Windows) names the program that holds it
// when /proc shows one (Linux).
std::string OpenFailureReason(const std::string& device, int err);
// A COM entry that leads to no device: no "Ports" mapping and no port of that number.
std::string UnresolvedPortReason(const std::string& portName);
// A device that is not there (any more): a tty that has gone, a board that
// the D2XX layer does not find by its description.
std::string MissingDeviceReason(const std::string& device);
// "ポートを開けません(<the system's text>、エラー <err>)。": an open that failed
// for a reason with no words of our own.
std::string CannotOpen(int err);
// For a port that opened but whose boot loader did not answer: the other
// programs that have it open, which read the reply away, as /proc shows
// them; empty when none is seen.
std::string OtherUsersReason(const std::string& device);
// The message, then a blank line and the reason; the message alone when there is no reason.
std::string WithReason(const std::string& message, const std::string& reason);
