// A scratch folder for one test, named after it and removed with it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sound_test {

// A scratch folder for one test, removed with it.
class ScratchDir {
  public:
    ScratchDir() {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::path(testing::TempDir()) / ("korvex_sound_" + name);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace sound_test
