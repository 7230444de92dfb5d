// The password dialog's rules: captions, wrong-password messages and the change steps.
#include "database/password_rules.h"

#include <gtest/gtest.h>

using namespace talvenor;

TEST(PasswordRules, CaptionsNameTheirOperationExactly)
{
    EXPECT_EQ(guardedOperationOf("Talvenor计算-密码-修改记录"), GuardedOperation::Modify);
    EXPECT_EQ(guardedOperationOf("Talvenor计算-密码-选择数据库"), GuardedOperation::ChooseDatabase);
    EXPECT_EQ(guardedOperationOf("Talvenor计算-初始化"), GuardedOperation::None);
    // A trailing space makes the caption match no operation; captions are compared exactly.
    EXPECT_EQ(guardedOperationOf("Talvenor计算-密码-修改记录 "), GuardedOperation::None);
    EXPECT_TRUE(isStartUpCaption("Talvenor计算-初始化"));
    EXPECT_FALSE(isStartUpCaption("Talvenor计算-密码-修改密码"));
}

TEST(PasswordRules, OnlyAnExactEntryMatchesAndAnUnreadablePasswordNone)
{
    EXPECT_TRUE(passwordMatches("Abc", QString("Abc")));
    EXPECT_FALSE(passwordMatches("abc", QString("Abc")));
    EXPECT_FALSE(passwordMatches("Abc ", QString("Abc")));
    // An unreadable stored password (nullopt) matches no entry, not even an empty one.
    EXPECT_FALSE(passwordMatches("", std::nullopt));
    EXPECT_FALSE(passwordMatches("Abc", std::nullopt));
}

TEST(PasswordRules, ChangeSteps)
{
    // next, store and message are what the step must return for the prompt shown, the typed entry,
    // the stored password and xinmima.
    struct Case {
        PasswordPrompt prompt;
        const char* entry;
        const char* stored;
        const char* xinmima;
        std::optional<PasswordPrompt> next;
        std::optional<QString> store;
        const char* message;
    };
    // A verify entry is compared with xinmima: equal stores it (an empty pair stores "", which
    // cancels the password), different goes back to NewPassword with a message; a wrong old
    // password gives no next prompt.
    const Case cases[] = {
        {PasswordPrompt::OldPassword, "old", "old", "", PasswordPrompt::NewPassword, std::nullopt, ""},
        {PasswordPrompt::OldPassword, "OLD", "old", "", std::nullopt, std::nullopt, "密码错误!"},
        {PasswordPrompt::NewPassword, "", "old", "x", PasswordPrompt::VerifyPassword, std::nullopt, ""},
        {PasswordPrompt::VerifyPassword, "abc", "", "abc", std::nullopt, QString("abc"), ""},
        {PasswordPrompt::VerifyPassword, "", "old", "", std::nullopt, QString(""), ""},
        {PasswordPrompt::VerifyPassword, "abd", "", "abc", PasswordPrompt::NewPassword, std::nullopt, "密码错误!请重新输入!"},
        {PasswordPrompt::Password, "x", "", "", PasswordPrompt::Password, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const PasswordChangeStep s = passwordChangeStep(c.prompt, c.entry, c.stored, c.xinmima);
        SCOPED_TRACE(promptText(c.prompt).toStdString() + " / " + c.entry);
        EXPECT_EQ(s.prompt, c.next);
        EXPECT_EQ(s.store, c.store);
        EXPECT_EQ(s.message, QString::fromUtf8(c.message));
    }
    // The NewPassword step hands the typed entry back as xinmima for the verify step that follows.
    EXPECT_EQ(passwordChangeStep(PasswordPrompt::NewPassword, "n", "", "").xinmima, "n");
    // With no stored password the change starts at the new password, skipping the old one.
    EXPECT_EQ(firstChangePrompt(""), PasswordPrompt::NewPassword);
    EXPECT_EQ(firstChangePrompt("x"), PasswordPrompt::OldPassword);
    EXPECT_EQ(passwordStoredMessage(""), "取消密码成功!");
    EXPECT_EQ(passwordStoredMessage("x"), "密码修改成功!");
}
