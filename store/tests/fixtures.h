// Set-ups that each system makes its own way (posix/fixtures.cpp, windows/fixtures.cpp), so that
// the cases that use them are shared.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "text/errors.h"

unsigned long OwnProcessId();

// Another process of this test, running until End() or the object's end.
class ChildProcess {
public:
    ChildProcess();
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    unsigned long Id() const { return id_; }
    // Ends it and waits until the system has let go of it: its id then names no running process.
    void End();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    unsigned long id_ = 0;
};

// While this lives, path names a regular file that is there but cannot be read, whoever asks.
class UnreadableFile {
public:
    explicit UnreadableFile(const std::string& path);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;
    // Whether what was put at path is still there, untouched.
    bool Unchanged() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The message must name the file by its full path.
template <class F>
void ExpectFileErrorNaming(F&& action, const std::string& path)
{
    try {
        action();
        ADD_FAILURE() << "no FileError for " << path;
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}
