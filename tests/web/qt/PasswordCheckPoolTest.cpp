// SPDX-License-Identifier: GPL-3.0-or-later
// The logins' password checks off the program's thread: at most two at once, the rest
// turned away at once, each answer on the owner's thread, none after the pool is gone.
#include "PasswordCheckPool.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Checks that wait until the test lets them finish: they stay under way meanwhile.
class PasswordCheckPoolTest : public ::testing::Test {
protected:
    ~PasswordCheckPoolTest() override { release(); }

    void release()
    {
        if (!std::exchange(released, true))
            gate.set_value();
    }

    std::function<void(bool)> noteAs(int which)
    {
        return [this, which](bool matches) {
            EXPECT_EQ(std::this_thread::get_id(), ownerThread);
            answers.emplace_back(which, matches);
        };
    }

    // Bounded, and never blocked in one wait: Windows' event loop, told to wait for more
    // events, may sleep through answers posted while it was not waiting.
    bool waitForAnswers(std::size_t n)
    {
        return QTest::qWaitFor([&] { return answers.size() >= n; }, 10000);
    }

    std::promise<void> gate;
    bool released = false;
    PasswordCheckPool::Check waitingCheck = [opened = gate.get_future().share()](const QString& password,
                                                                                 const QString& hash) {
        opened.wait();
        return password == hash;
    };
    const std::thread::id ownerThread = std::this_thread::get_id();
    std::vector<std::pair<int, bool>> answers;
};

TEST_F(PasswordCheckPoolTest, TwoAtOnceTheNextTurnedAwayUntilOneIsOver)
{
    PasswordCheckPool pool(waitingCheck);
    EXPECT_TRUE(pool.start(QStringLiteral("a"), QStringLiteral("a"), noteAs(1)));
    EXPECT_TRUE(pool.start(QStringLiteral("b"), QStringLiteral("x"), noteAs(2)));
    EXPECT_FALSE(pool.start(QStringLiteral("c"), QStringLiteral("c"), noteAs(3)));
    EXPECT_EQ(pool.underWay(), 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.empty()) << "no answer before its check is over";

    release();
    ASSERT_TRUE(waitForAnswers(2));
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}}));
    EXPECT_EQ(pool.underWay(), 0);
    EXPECT_TRUE(pool.start(QStringLiteral("c"), QStringLiteral("c"), noteAs(3)));
    ASSERT_TRUE(waitForAnswers(3));
    EXPECT_EQ(answers.back(), std::make_pair(3, true));
}

TEST_F(PasswordCheckPoolTest, APoolGoneWithAChecksUnderWayAnswersNothingLater)
{
    {
        PasswordCheckPool pool(waitingCheck);
        ASSERT_TRUE(pool.start(QStringLiteral("a"), QStringLiteral("a"), noteAs(1)));
        release();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.empty());
}

}  // namespace
