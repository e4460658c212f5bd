// The file errors' messages and the trimming of the system's own text.
#include "os/file_errors.h"

#include <gtest/gtest.h>

TEST(FileErrors, SystemTextLosesTrailingBlanksControlCharactersAndFullStops) {
    const struct {
        const char* raw;
        const char* trimmed;
    } cases[] = {
        {"Access is denied.\r\n", "Access is denied"},
        {"Permission denied", "Permission denied"},
        {"Odd text ... \t. \n", "Odd text"},
        {"v1.2 is here", "v1.2 is here"},
        {"...", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimSystemErrorText(c.raw), c.trimmed) << c.raw;
    }
}

TEST(FileErrors, MessagesNameThePathAndTheCause) {
    EXPECT_STREQ(EFCreateError("/a b/InputText.red", "Permission denied").what(),
                 "Cannot create file \"/a b/InputText.red\". Permission denied");
    EXPECT_STREQ(EFOpenError("C:\\x\\ErrorText.txt", "Access is denied.\r\n").what(),
                 "Cannot open file \"C:\\x\\ErrorText.txt\". Access is denied");
}
