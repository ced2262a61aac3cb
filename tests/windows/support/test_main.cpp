// The entry point of every Windows test executable.
#include <gtest/gtest.h>
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

int main(int argc, char** argv) {
    // The test list is read by CMake on the host: line ends must stay "\n".
    _setmode(_fileno(stdout), _O_BINARY);
    // A failing test reports and ends; no dialog waits for a click.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
