// The boards of our ftd2xx.dll (FakeFtd2xx.cpp), set in this process's
// environment for the life of the object: the library reads them at every
// call, and a program started meanwhile inherits them. Device n is the n-th
// board added.
#pragma once

#include <windows.h>

#include <string>

class FakeFtdiBoards {
public:
    static constexpr const char* kVariable = "TAVRIN_FAKE_FTDI";
    // A COM port that the test prefix does not have: its board is listed
    // but does not open.
    static constexpr const char* kNoPort = "COM200";

    FakeFtdiBoards() { SetEnvironmentVariableA(kVariable, nullptr); }
    ~FakeFtdiBoards() { SetEnvironmentVariableA(kVariable, nullptr); }
    FakeFtdiBoards(const FakeFtdiBoards&) = delete;
    FakeFtdiBoards& operator=(const FakeFtdiBoards&) = delete;

    // A chip with this serial number and description, with `port` behind it.
    void Add(const std::string& serial, const std::string& description, const std::string& port) {
        m_text += serial + "=" + description + "=" + port + ";";
        SetEnvironmentVariableA(kVariable, m_text.c_str());
    }
    void AddUnopenable(const std::string& serial, const std::string& description) {
        Add(serial, description, kNoPort);
    }

private:
    std::string m_text;
};
