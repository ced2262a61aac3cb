// The Debian package that `scripts/package deb` makes from this build tree,
// unpacked into a scratch root: the program, a desktop entry that
// desktop-file-validate accepts and that names the program and its window,
// and the icon in every hicolor size.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/process_runner.h"
#include "tests/support/temp_dir.h"

namespace crv {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::run_process;

// A path that is missing or can't be opened gives an empty string, not an exception, so the checks
// on the content are what fail.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG's header, or 0x0 for anything else.
std::pair<std::uint32_t, std::uint32_t> png_size(const fs::path& path) {
    const std::string bytes = read_file(path);
    // The size test comes first because the fields read below end at byte 23: 8 bytes of
    // signature, 4 of chunk length, 4 of chunk type, then 4 each for width and height.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        return {0, 0};
    }
    const auto number = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            // PNG stores numbers with the highest byte first, so 00 00 01 00 gives 256. Without
            // the cast, a byte of 0x80 or more could be negative where char is signed, and would
            // set all the higher bits.
            value = value << 8 | static_cast<unsigned char>(bytes[i]);
        }
        return value;
    };
    return {number(16), number(20)};
}

class DebianPackage : public ::testing::Test {
protected:
    // Must stay declared before m_scratch, whose initialiser calls path() on it.
    testing::TempDir m_dir;
    fs::path m_scratch = m_dir.path();
};

TEST_F(DebianPackage, InstallsTheProgramItsDesktopEntryAndItsIcons) {
    const ProcessResult made = run_process(PACKAGE_SCRIPT, {"deb", "--tree", BUILD_TREE, "--output",
                                                            (m_scratch / "out").string()});
    ASSERT_EQ(made.exit_code, 0) << made.standard_error;
    std::string package = made.standard_output;
    // The script's last line of output is taken as the package's path. Trailing line feeds go
    // first, or rfind would stop at the final one and leave nothing: "note\n/out/a.deb\n" becomes
    // "/out/a.deb". With a single line rfind gives npos, and npos + 1 wraps to 0, which keeps the
    // whole string.
    while (!package.empty() && package.back() == '\n') {
        package.pop_back();
    }
    package = package.substr(package.rfind('\n') + 1);
    ASSERT_TRUE(fs::is_regular_file(package)) << made.standard_output;

    const ProcessResult depends = run_process("/usr/bin/dpkg-deb", {"--field", package, "Depends"});
    EXPECT_NE(depends.standard_output.find("libmpv"), std::string::npos) << depends.standard_output;
    EXPECT_NE(depends.standard_output.find("chromium"), std::string::npos) << depends.standard_output;

    const fs::path root = m_scratch / "root";
    // Extracting only unpacks the files: nothing is installed on the machine and no maintainer
    // script runs.
    const ProcessResult unpacked = run_process("/usr/bin/dpkg-deb", {"--extract", package, root.string()});
    ASSERT_EQ(unpacked.exit_code, 0) << unpacked.standard_error;

    const fs::path program = root / "usr/bin/velinor-desktop";
    ASSERT_TRUE(fs::is_regular_file(program));
    EXPECT_NE(fs::status(program).permissions() & fs::perms::others_exec, fs::perms::none);

    const fs::path entry = root / "usr/share/applications/velinor-desktop.desktop";
    const ProcessResult valid = run_process("/usr/bin/desktop-file-validate", {entry.string()});
    EXPECT_EQ(valid.exit_code, 0) << valid.standard_output << valid.standard_error;
    EXPECT_EQ(valid.standard_output, "") << "warnings count too";
    const std::string text = read_file(entry);
    // The line feeds at both ends make each match a whole line, so "TryExec=velinor-desktop" or
    // "Exec=velinor-desktop %U" would not pass for the Exec line.
    for (const char* line : {"\nExec=velinor-desktop\n", "\nIcon=velinor-desktop\n", "\nCategories=AudioVideo;Player;\n",
                             "\nStartupWMClass=velinor-desktop\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n"
                                                      << text;
    }
    // The program takes no address or file to open, so it claims no scheme.
    EXPECT_EQ(text.find("x-scheme-handler"), std::string::npos) << text;

    for (const std::uint32_t size : {16U, 24U, 32U, 48U, 64U, 128U, 256U}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = root / "usr/share/icons/hicolor" / name / "apps/velinor-desktop.png";
        // A missing or malformed icon reads as 0x0, so it fails here with its path printed, and
        // the loop goes on to the other sizes.
        EXPECT_EQ(png_size(icon), std::pair(size, size)) << icon;
    }
}

}  // namespace
}  // namespace crv
