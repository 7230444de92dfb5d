// The password dialog's rules: captions, wrong-password messages and the change steps.
#include "database/password_rules.h"

#include <gtest/gtest.h>

using namespace talvenor;

TEST(PasswordRules, CaptionsNameTheirOperationExactly)
{
    EXPECT_EQ(guardedOperationOf("Talvenor计算-密码-修改记录"), GuardedOperation::Modify);
    EXPECT_EQ(guardedOperationOf("Talvenor计算-密码-选择数据库"), GuardedOperation::ChooseDatabase);
    EXPECT_EQ(guardedOperationOf("Talvenor计算-初始化"), GuardedOperation::None);
    EXPECT_EQ(guardedOperationOf("Talvenor计算-密码-修改记录 "), GuardedOperation::None);
    EXPECT_TRUE(isStartUpCaption("Talvenor计算-初始化"));
    EXPECT_FALSE(isStartUpCaption("Talvenor计算-密码-修改密码"));
}

TEST(PasswordRules, OnlyAnExactEntryMatchesAndAnUnreadablePasswordNone)
{
    EXPECT_TRUE(passwordMatches("Abc", QString("Abc")));
    EXPECT_FALSE(passwordMatches("abc", QString("Abc")));
    EXPECT_FALSE(passwordMatches("Abc ", QString("Abc")));
    EXPECT_FALSE(passwordMatches("", std::nullopt));
    EXPECT_FALSE(passwordMatches("Abc", std::nullopt));
}

TEST(PasswordRules, ChangeSteps)
{
    struct Case {
        const char* prompt;
        const char* entry;
        const char* stored;
        const char* xinmima;
        const char* next;
        std::optional<QString> store;
        const char* message;
    };
    const Case cases[] = {
        {"请输入原密码:", "old", "old", "", "请输入新密码:", std::nullopt, ""},
        {"请输入原密码:", "OLD", "old", "", "", std::nullopt, "密码错误!"},
        {"请输入新密码:", "", "old", "x", "请验证新密码:", std::nullopt, ""},
        {"请验证新密码:", "abc", "", "abc", "", QString("abc"), ""},
        {"请验证新密码:", "", "old", "", "", QString(""), ""},
        {"请验证新密码:", "abd", "", "abc", "请输入新密码:", std::nullopt, "密码错误!请重新输入!"},
        {"请输入密码:", "x", "", "", "请输入密码:", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const PasswordChangeStep s = passwordChangeStep(c.prompt, c.entry, c.stored, c.xinmima);
        SCOPED_TRACE(std::string(c.prompt) + " / " + c.entry);
        EXPECT_EQ(s.prompt, QString::fromUtf8(c.next));
        EXPECT_EQ(s.store, c.store);
        EXPECT_EQ(s.message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(passwordChangeStep("请输入新密码:", "n", "", "").xinmima, "n");
    EXPECT_EQ(firstChangePrompt(""), "请输入新密码:");
    EXPECT_EQ(firstChangePrompt("x"), "请输入原密码:");
    EXPECT_EQ(passwordStoredMessage(""), "取消密码成功!");
    EXPECT_EQ(passwordStoredMessage("x"), "密码修改成功!");
}
