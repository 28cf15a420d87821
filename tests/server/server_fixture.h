/*
 * Gives a test its own server process, which must be up before the test body starts. The helpers
 * talk to it over HTTP with JSON bodies; register_account chains three steps: ask for a code, read
 * the digits and the challenge from the letter, then register with both. A refused first step is
 * reported with its answer.
 */
#pragma once
#include "online/consent_protocol.h"
#include "server_process.h"

#include <gtest/gtest.h>

// One fresh server per test, and the few steps most tests share.
class ServerTest : public ::testing::Test {
protected:
    // The options go to the process as it is constructed, so a derived fixture passes its own
    // here.
    explicit ServerTest(const QStringList &arguments = {}) : server(arguments) {}
    void SetUp() override { ASSERT_TRUE(server.running()) << server.output().toStdString(); }

    using Answer = ServerProcess::Answer;
    Answer post(const char *path, const nlohmann::json &body, const QString &bearer = {})
    {
        return server.post(QString::fromLatin1(path), body, bearer);
    }
    // Empty text stands for an answer without a JSON object or a code.
    static std::string code_of(const Answer &a) { return a.body.is_object() ? a.body.value("code", "") : ""; }
    // Registers `email` through the code letter; answers the sign-in result.
    Answer register_account(const std::string &email, const std::string &password)
    {
        const Answer code = post("/api/auth/code", {{"email", email}, {"purpose", "register"}, {"consent", Consent::object()}});
        EXPECT_EQ(code.status, 200) << code.body.dump();
        const auto [digits, challenge] = server.letter(QString::fromStdString(email));
        return post("/api/auth/register", {{"email", email}, {"password", password}, {"consent", Consent::object()},
                                           {"challengeId", challenge.toStdString()}, {"code", digits.toStdString()}});
    }
    static QString token_of(const Answer &a) { return QString::fromStdString(a.body.value("token", "")); }

    ServerProcess server;
};
