// The program and its save when something else has the file: a second copy of the game is
// refused, and changes that another program kept from the file make the exit non-zero.

#include "engine/storage/SqliteKeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProgramResult {
    int status = -1;
    std::string output;
};

ProgramResult RunGame(const fs::path& save, const std::string& extra) {
    const std::string command = std::string(BLASTLANE_BINARY) + " --headless --assets " +
                                BLASTLANE_SOURCE_DIR + "/assets --save " + save.string() + " " +
                                extra + " 2>&1";
    ProgramResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

fs::path FreshFolder() {
    const auto dir = fs::temp_directory_path() /
                     (std::string("blastlane-saveexit-") +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(ProgramSave, ASecondCopyOfTheGameIsRefused) {
    const fs::path save = FreshFolder() / "save.db";
    auto first = engine::SqliteKeyValueStore::Open(save);
    ASSERT_TRUE(first) << first.error;
    const ProgramResult second = RunGame(save, "--frames 10");
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.output.find("in use by another copy of the game"), std::string::npos)
        << second.output;
}

TEST(ProgramSave, ChangesKeptFromTheFileUntilTheEndMakeTheExitFail) {
    const fs::path save = FreshFolder() / "save.db";
    ASSERT_EQ(RunGame(save, "--frames 10").status, 0);  // creates the save

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Autoplay starts a level, so the game has progress to store while the file is held.
    const ProgramResult busy = RunGame(save, "--autoplay --frames 400");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(busy.status, 1) << busy.output;
    EXPECT_NE(busy.output.find("could not be written"), std::string::npos) << busy.output;
    EXPECT_NE(busy.output.find("is busy"), std::string::npos) << busy.output;

    EXPECT_EQ(RunGame(save, "--frames 10").status, 0) << "the save is fine once the file is free";
}

}  // namespace
