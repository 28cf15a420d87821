// The account interface of the real server over loopback: each path's success and
// each of its error codes.
#include "server_fixture.h"

namespace {

// These tests drive the account interface from outside, posting JSON to the running server and
// checking the status, the error code and at times the body. A typical path asks for a code, reads
// the digits and challenge from the letter the server wrote, then sends both back to register,
// sign in or reset a password. Time limits are crossed by moving the server's clock, so no test
// waits for them. Within a test the order of calls matters, since letters, failed tries and
// sessions build up on the server from one request to the next.
const std::string kPassword = "correct horse 1";

TEST_F(ServerTest, RegistrationSignsInAndTheTokenWorksUntilLogout)
{
    const Answer reg = register_account("Anna@Example.ru", kPassword);
    ASSERT_EQ(reg.status, 200) << reg.body.dump();
    // The address was sent with capitals and comes back in lower case; the login below uses that
    // form and must reach the same account.
    EXPECT_EQ(reg.body["email"], "anna@example.ru");
    EXPECT_EQ(reg.body["userId"].get<std::string>().size(), 32u);
    const QString first = token_of(reg);

    const Answer login = post("/api/auth/login", {{"email", "anna@example.ru"}, {"password", kPassword}});
    ASSERT_EQ(login.status, 200);
    EXPECT_EQ(login.body["userId"], reg.body["userId"]);
    const QString second = token_of(login);
    // A second sign-in opens a session of its own and does not replace the first, which the next
    // call still uses.
    EXPECT_NE(first, second);

    const Answer me = post("/api/me", {}, first);
    EXPECT_EQ(me.status, 200);
    // The whole body is compared, so a field added to this answer fails the test too.
    EXPECT_EQ(me.body, (nlohmann::json{{"userId", reg.body["userId"]}, {"email", "anna@example.ru"}}));

    EXPECT_EQ(post("/api/auth/logout", {}, first).status, 200);
    const Answer after = post("/api/me", {}, first);
    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(code_of(after), "AUTH-SESSION");
    // Logging out twice is an error: the first call ended the session, so its token no longer
    // authorises even a logout.
    EXPECT_EQ(post("/api/auth/logout", {}, first).status, 401);
    EXPECT_EQ(post("/api/me", {}, second).status, 200);   // the other session lives on
}

TEST_F(ServerTest, RegistrationRefusals)
{
    // One valid consent is the base; each spoiled copy changes a single field, so a refusal can
    // only come from that field.
    const nlohmann::json consent = Consent::object();
    nlohmann::json stale = consent;
    stale["documentHash"] = std::string(64, '0');
    nlohmann::json declined = consent;
    declined["accepted"] = false;
    // Requests refused before a letter is sent. The address rows include a leading hyphen and a
    // line break that would add a header to the letter; the consent rows cover one that is absent,
    // one for another document text and one not accepted.
    const struct {
        nlohmann::json body;
        int status;
        const char *code;
    } code_cases[] = {
        {{{"email", "not-an-address"}, {"purpose", "register"}, {"consent", consent}}, 400, "INPUT-INVALID"},
        {{{"email", "-x@example.ru"}, {"purpose", "register"}, {"consent", consent}}, 400, "INPUT-INVALID"},
        {{{"email", "a@example.ru\r\nBcc: b@example.ru"}, {"purpose", "register"}, {"consent", consent}}, 400, "INPUT-INVALID"},
        {{{"email", "a@example.ru"}, {"purpose", "shout"}}, 400, "INPUT-INVALID"},
        {{{"email", 5}, {"purpose", "register"}}, 400, "INPUT-INVALID"},
        {{{"email", "a@example.ru"}, {"purpose", "register"}}, 400, "CONSENT-REQUIRED"},
        {{{"email", "a@example.ru"}, {"purpose", "register"}, {"consent", stale}}, 400, "CONSENT-REQUIRED"},
        {{{"email", "a@example.ru"}, {"purpose", "register"}, {"consent", declined}}, 400, "CONSENT-REQUIRED"},
    };
    for (const auto &c : code_cases) {
        const Answer a = post("/api/auth/code", c.body);
        EXPECT_EQ(a.status, c.status) << c.body.dump();
        EXPECT_EQ(code_of(a), c.code) << c.body.dump();
    }

    ASSERT_EQ(post("/api/auth/code", {{"email", "b@example.ru"}, {"purpose", "register"}, {"consent", consent}}).status, 200);
    // All the final calls below share this one challenge. The refusals therefore also show that a
    // bad password, a stale consent or a single wrong code does not use it up.
    const auto [digits, challenge] = server.letter("b@example.ru");
    const auto final_call = [&](const std::string &password, const nlohmann::json &with_consent, const QString &code) {
        return post("/api/auth/register", {{"email", "b@example.ru"}, {"password", password}, {"consent", with_consent},
                                           {"challengeId", challenge.toStdString()}, {"code", code.toStdString()}});
    };
    // A fixed wrong code could by chance be the real one, so it gives way: if the letter says
    // 000000, 000001 is sent.
    const QString wrong = digits == "000000" ? "000001" : "000000";
    EXPECT_EQ(code_of(final_call("12345", consent, digits)), "INPUT-INVALID");            // 5 characters
    EXPECT_EQ(code_of(final_call(std::string(129, 'x'), consent, digits)), "INPUT-INVALID");
    EXPECT_EQ(code_of(final_call(kPassword, stale, digits)), "CONSENT-REQUIRED");
    EXPECT_EQ(code_of(final_call(kPassword, consent, wrong)), "AUTH-CODE");
    // 128 characters is the longest password accepted; 129 was refused above with the same digits.
    EXPECT_EQ(final_call(std::string(128, 'x'), consent, digits).status, 200);
    // The challenge is spent by now, yet the answer names the existing account and not the code.
    EXPECT_EQ(code_of(final_call(kPassword, consent, digits)), "AUTH-EXISTS");
    // A second letter within the minute is refused; later, the address is taken.
    EXPECT_EQ(code_of(post("/api/auth/code", {{"email", "b@example.ru"}, {"purpose", "register"}, {"consent", consent}})),
              "AUTH-RATE");
    // 61 seconds clears the one-minute limit. Without this step AUTH-RATE would hide AUTH-EXISTS,
    // as the call above shows.
    server.advance_clock(61);
    EXPECT_EQ(code_of(post("/api/auth/code", {{"email", "b@example.ru"}, {"purpose", "register"}, {"consent", consent}})),
              "AUTH-EXISTS");
}

TEST_F(ServerTest, CodesExpireAndAllowFewTries)
{
    const nlohmann::json consent = Consent::object();
    // The address and the challenge are separate arguments so that a challenge can be tried with
    // an address it was not issued for.
    const auto attempt = [&](const std::string &email, const QString &challenge, const QString &code) {
        return post("/api/auth/register", {{"email", email}, {"password", kPassword}, {"consent", consent},
                                           {"challengeId", challenge.toStdString()}, {"code", code.toStdString()}});
    };
    ASSERT_EQ(post("/api/auth/code", {{"email", "late@example.ru"}, {"purpose", "register"}, {"consent", consent}}).status, 200);
    const auto [late_code, late_challenge] = server.letter("late@example.ru");
    // One second past ten minutes. The code itself is right, so only its age can cause the
    // refusal.
    server.advance_clock(601);
    EXPECT_EQ(code_of(attempt("late@example.ru", late_challenge, late_code)), "AUTH-CODE");

    ASSERT_EQ(post("/api/auth/code", {{"email", "tries@example.ru"}, {"purpose", "register"}, {"consent", consent}}).status, 200);
    const auto [digits, challenge] = server.letter("tries@example.ru");
    const QString wrong = digits == "999999" ? "999998" : "999999";
    // Five wrong tries use the challenge up. Each gets the same AUTH-CODE as the right code sent
    // after them, so the answer does not tell that the tries have run out.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(code_of(attempt("tries@example.ru", challenge, wrong)), "AUTH-CODE");
    EXPECT_EQ(code_of(attempt("tries@example.ru", challenge, digits)), "AUTH-CODE");   // the right code, too late
    // A challenge serves its own address only.
    ASSERT_EQ(post("/api/auth/code", {{"email", "c@example.ru"}, {"purpose", "register"}, {"consent", consent}}).status, 200);
    const auto [c_code, c_challenge] = server.letter("c@example.ru");
    EXPECT_EQ(code_of(attempt("d@example.ru", c_challenge, c_code)), "AUTH-CODE");
    // The failed try under the other address did not spend the challenge; its owner can still
    // register with it.
    EXPECT_EQ(attempt("c@example.ru", c_challenge, c_code).status, 200);
    EXPECT_EQ(code_of(attempt("c@example.ru", c_challenge, c_code)), "AUTH-EXISTS");
}

TEST_F(ServerTest, SignInRefusalsAndTheCodeStepAfterWrongPasswords)
{
    ASSERT_EQ(register_account("e@example.ru", kPassword).status, 200);
    // A missing password and an empty one are both malformed input, not a failed sign-in.
    EXPECT_EQ(code_of(post("/api/auth/login", {{"email", "e@example.ru"}})), "INPUT-INVALID");
    EXPECT_EQ(code_of(post("/api/auth/login", {{"email", "e@example.ru"}, {"password", ""}})), "INPUT-INVALID");
    // An unknown address gets the same code as a wrong password, so the answer does not tell which
    // of the two was wrong.
    EXPECT_EQ(code_of(post("/api/auth/login", {{"email", "nobody@example.ru"}, {"password", kPassword}})), "AUTH-INVALID");
    // Three failures are enough to bring on the code step.
    for (int i = 0; i < 3; ++i) {
        const Answer a = post("/api/auth/login", {{"email", "e@example.ru"}, {"password", "wrong one"}});
        EXPECT_EQ(a.status, 401);
        EXPECT_EQ(code_of(a), "AUTH-INVALID");
    }
    // Now the right password needs a code from the letter.
    const Answer verify = post("/api/auth/login", {{"email", "e@example.ru"}, {"password", kPassword}});
    EXPECT_EQ(verify.status, 403);
    ASSERT_EQ(code_of(verify), "AUTH-VERIFY");
    server.advance_clock(61);   // one letter a minute per address
    ASSERT_EQ(post("/api/auth/code", {{"email", "e@example.ru"}, {"purpose", "verify"}}).status, 200);
    // Registration already sent a letter to this address, so letter() has to return the latest
    // one.
    const auto [digits, challenge] = server.letter("e@example.ru");
    // The same challenge goes through three calls: right password with wrong code, wrong password
    // with right code, then both right. Neither failure may use it up.
    nlohmann::json body = {{"email", "e@example.ru"}, {"password", kPassword}, {"challengeId", challenge.toStdString()},
                           {"code", digits == "000000" ? "000001" : "000000"}};
    EXPECT_EQ(code_of(post("/api/auth/login", body)), "AUTH-CODE");
    body["code"] = digits.toStdString();
    body["password"] = "wrong one";
    EXPECT_EQ(code_of(post("/api/auth/login", body)), "AUTH-INVALID");   // a code does not replace the password
    body["password"] = kPassword;
    EXPECT_EQ(post("/api/auth/login", body).status, 200);
    // The sign-in with a code cleared the earlier failures, so the password alone is enough again.
    EXPECT_EQ(post("/api/auth/login", {{"email", "e@example.ru"}, {"password", kPassword}}).status, 200);
}

TEST_F(ServerTest, RepeatedFailuresAreRateLimited)
{
    ASSERT_EQ(register_account("f@example.ru", kPassword).status, 200);
    // Past the third failure a wrong password still gets AUTH-INVALID; only the right one is told
    // that a code is needed.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(code_of(post("/api/auth/login", {{"email", "f@example.ru"}, {"password", "nope"}})), "AUTH-INVALID");
    // After ten failures even the right password is refused, so the limit is applied whatever the
    // password is.
    const Answer limited = post("/api/auth/login", {{"email", "f@example.ru"}, {"password", kPassword}});
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(code_of(limited), "AUTH-RATE");
    // 16 minutes, 960 seconds, outlasts the limit but not the memory of the failures: the right
    // password now meets the code step.
    server.advance_clock(16 * 60);
    EXPECT_EQ(code_of(post("/api/auth/login", {{"email", "f@example.ru"}, {"password", kPassword}})), "AUTH-VERIFY");
}

TEST_F(ServerTest, ResetChangesThePasswordAndEndsOtherSessions)
{
    const Answer reg = register_account("g@example.ru", kPassword);
    ASSERT_EQ(reg.status, 200);
    // Registration has just sent a letter, and a second within the minute would be refused.
    server.advance_clock(61);
    ASSERT_EQ(post("/api/auth/code", {{"email", "g@example.ru"}, {"purpose", "reset"}}).status, 200);
    const auto [digits, challenge] = server.letter("g@example.ru");
    nlohmann::json body = {{"email", "g@example.ru"}, {"password", "new secret 2"}, {"challengeId", challenge.toStdString()},
                           {"code", digits == "000000" ? "000001" : "000000"}};
    EXPECT_EQ(code_of(post("/api/auth/reset", body)), "AUTH-CODE");
    // The right code with a password that is too short: the refusal must leave the challenge
    // usable for the successful reset below.
    body["password"] = "short";
    body["code"] = digits.toStdString();
    EXPECT_EQ(code_of(post("/api/auth/reset", body)), "INPUT-INVALID");
    body["password"] = "new secret 2";
    const Answer reset = post("/api/auth/reset", body);
    ASSERT_EQ(reset.status, 200);
    EXPECT_EQ(reset.body["userId"], reg.body["userId"]);
    // The reset ends the session opened at registration and hands out a new token that works at
    // once.
    EXPECT_EQ(post("/api/me", {}, token_of(reg)).status, 401);
    EXPECT_EQ(post("/api/me", {}, token_of(reset)).status, 200);
    // This is a single failure, too few to ask for a code, so the next sign-in needs only the new
    // password.
    EXPECT_EQ(code_of(post("/api/auth/login", {{"email", "g@example.ru"}, {"password", kPassword}})), "AUTH-INVALID");
    EXPECT_EQ(post("/api/auth/login", {{"email", "g@example.ru"}, {"password", "new secret 2"}}).status, 200);
    // An unknown address gets the same answer and no letter.
    const Answer unknown = post("/api/auth/code", {{"email", "ghost@example.ru"}, {"purpose", "reset"}});
    EXPECT_EQ(unknown.status, 200);
    // The answer still carries a challenge id, as it would for a real account; only the absent
    // letter shows the difference.
    EXPECT_TRUE(unknown.body["challengeId"].is_string());
    EXPECT_TRUE(server.letter("ghost@example.ru").first.isEmpty());
}

TEST_F(ServerTest, SessionsEndAfterHalfAYear)
{
    const Answer reg = register_account("h@example.ru", kPassword);
    ASSERT_EQ(reg.status, 200);
    // No token and an unknown token both give AUTH-SESSION. A token that was valid but has aged
    // out gives AUTH-REAUTH below, so a client can tell the two apart.
    EXPECT_EQ(code_of(post("/api/me", {})), "AUTH-SESSION");
    EXPECT_EQ(code_of(post("/api/me", {}, "00ff")), "AUTH-SESSION");
    // 181 days is 15,638,400 seconds, just past half a year.
    server.advance_clock(181LL * 24 * 3600);
    const Answer me = post("/api/me", {}, token_of(reg));
    EXPECT_EQ(me.status, 401);
    EXPECT_EQ(code_of(me), "AUTH-REAUTH");
}

} // namespace
