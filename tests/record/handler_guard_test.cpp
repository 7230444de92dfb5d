// The handlers' error trap: the number a failure of each kind gives, the database file named
// for a failure whose own message does not, and the one message a failing handler shows.
#include "record/handler_guard.h"

#include "platform/database.h"
#include "platform/report_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace talvenor;

TEST(HandlerGuard, EachKindOfFailureGivesItsNumber)
{
    EXPECT_EQ(failureOf(QString(), [] {}), std::nullopt);
    const auto vbFailure = failureOf(QStringLiteral("/a/库"), [] { throw vb::Error(vb::kOverflow); });
    ASSERT_TRUE(vbFailure);
    EXPECT_EQ(vbFailure->number, vb::kOverflow);
    EXPECT_TRUE(vbFailure->details.isEmpty());
    const auto other = failureOf(QString(), [] { throw std::runtime_error("x"); });
    ASSERT_TRUE(other);
    EXPECT_EQ(other->number, vb::kInvalidCall);
}

TEST(HandlerGuard, ADatabaseFailureNamesTheCallersFileWhenItsOwnNamesNone)
{
    const auto unnamed = failureOf(QStringLiteral("/a/库"), [] { throw DbError(3218, QStringLiteral("锁定")); });
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->number, 3218);
    EXPECT_TRUE(unnamed->details.contains(QStringLiteral("库"))) << unnamed->details.toStdString();
    EXPECT_TRUE(unnamed->details.endsWith(QStringLiteral("\n锁定")));
    const auto named = failureOf(QStringLiteral("/a/库"), [] {
        throw DbError(3024, QStringLiteral("找不到"), QStringLiteral("/b/另一个"));
    });
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->details.contains(QStringLiteral("另一个")));
    EXPECT_FALSE(named->details.contains(QStringLiteral("/a/")));
}

TEST(HandlerGuard, AFailingHandlerShowsOneMessageAndAQuietOneNone)
{
    ScopedScriptedDialogs dialogs;
    bool ranBefore = false;
    runHandler(QStringLiteral("排序_出现错误!错误号:"), QStringLiteral("/a/库"), [&] {
        ranBefore = true;
        throw DbError(3218, QStringLiteral("锁定"));
    });
    EXPECT_TRUE(ranBefore);
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_TRUE(dialogs->lastMessage().startsWith(QStringLiteral("排序_出现错误!错误号:3218\n")));
    EXPECT_TRUE(dialogs->lastMessage().contains(QStringLiteral("库")));
    runHandler(QStringLiteral("x错误,错误号:"), [] {});
    runHandler(QString(), [] { throw vb::Error(vb::kOverflow); });
    EXPECT_EQ(dialogs->messages().size(), 1);
}

// A step of a timer, of a preparatory procedure or of a report: whatever it throws, it is
// skipped without a message and the caller learns only that it did not run to its end.
TEST(HandlerGuard, ASkippedStepShowsNothingAndSaysWhetherItRanToItsEnd)
{
    ScopedScriptedDialogs dialogs;
    const struct {
        const char* what;
        std::function<void()> step;
        bool ranToItsEnd;
    } steps[] = {
        {"no failure", [] {}, true},
        {"a number's failure", [] { throw vb::Error(vb::kOverflow); }, false},
        {"a database's failure", [] { throw DbError(3218, QStringLiteral("锁定")); }, false},
        {"a grid operation refused", [] { throw report::GridError{vb::kInvalidCall, QStringLiteral("x")}; }, false},
        {"any other", [] { throw std::runtime_error("x"); }, false},
        {"not even an exception", [] { throw 42; }, false},
    };
    for (const auto& s : steps)
        EXPECT_EQ(skipFailure(s.step), s.ranToItsEnd) << s.what;
    EXPECT_TRUE(dialogs->messages().isEmpty());
}
