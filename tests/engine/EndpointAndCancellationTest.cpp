/*
 * Tests how a base URL becomes the completions endpoint, where its host sends the contract, how
 * cancellation behaves, and how failures become user text. makeCompletionsURL returns nothing for
 * an unusable base URL. ServiceDestination::of classifies the host, and text words that result in
 * the current language. A source hands out tokens whose onCancel registrations stay active as long
 * as the returned object lives, and failureText and isCancellation read an exception_ptr.
 */
#include "core/CancellationToken.h"
#include "core/L.h"
#include "core/ReviewError.h"
#include "engine/CompletionsEndpoint.h"
#include "engine/FailureText.h"
#include "engine/ServiceDestination.h"
#include "engine/TransportError.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// endpoint is empty when the base URL must be rejected.
struct EndpointCase {
    const char *name;
    QString baseURL;
    std::optional<QString> endpoint;
};

class EndpointCases : public ::testing::TestWithParam<EndpointCase>
{
};

TEST_P(EndpointCases, endpointOfBaseURL)
{
    const EndpointCase &c = GetParam();
    // Both sides must agree on whether a URL came back before the strings are compared; the fully
    // encoded form shows that percent escapes are kept, not decoded.
    const std::optional<QUrl> url = makeCompletionsURL(c.baseURL);
    ASSERT_EQ(url.has_value(), c.endpoint.has_value()) << c.baseURL.toStdString();
    if (url) {
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), *c.endpoint);
    }
}

// The cases show the rules: surrounding white space is trimmed, exactly one trailing slash is
// dropped before /chat/completions is appended, and the query and fragment follow the new path.
// Plain http is accepted. Text without a scheme or host, or with a space, a broken bracket or a
// bad percent escape, gives nothing. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    CompletionsEndpoint, EndpointCases,
    ::testing::Values(
        EndpointCase{"emptyPath", u"https://api.deepseek.com"_s, u"https://api.deepseek.com/chat/completions"_s},
        EndpointCase{"trailingSlash", u"https://api.deepseek.com/"_s, u"https://api.deepseek.com/chat/completions"_s},
        EndpointCase{"trimmed", u" \t https://api.example.com/v1\n"_s,
                     u"https://api.example.com/v1/chat/completions"_s},
        EndpointCase{"pathWithSlash", u"https://api.example.com/v1/"_s,
                     u"https://api.example.com/v1/chat/completions"_s},
        EndpointCase{"onlyOneSlashRemoved", u"https://api.example.com/v1//"_s,
                     u"https://api.example.com/v1//chat/completions"_s},
        EndpointCase{"queryAndFragmentKept", u"http://127.0.0.1:8080/v1?team=a%20b#frag"_s,
                     u"http://127.0.0.1:8080/v1/chat/completions?team=a%20b#frag"_s},
        EndpointCase{"encodedPathKept", u"https://api.example.com/my%20proxy"_s,
                     u"https://api.example.com/my%20proxy/chat/completions"_s},
        EndpointCase{"plainHttpAllowed", u"http://localhost:11434/v1"_s,
                     u"http://localhost:11434/v1/chat/completions"_s},
        EndpointCase{"empty", u""_s, std::nullopt}, EndpointCase{"blank", u"  \n"_s, std::nullopt},
        EndpointCase{"noScheme", u"api.example.com"_s, std::nullopt},
        EndpointCase{"hostAndPortOnly", u"localhost:8080"_s, std::nullopt},
        EndpointCase{"noHost", u"https:///v1"_s, std::nullopt}, EndpointCase{"schemeOnly", u"https://"_s, std::nullopt},
        EndpointCase{"spaceInHost", u"https://api example.com"_s, std::nullopt},
        EndpointCase{"brokenIPv6", u"https://[::1/v1"_s, std::nullopt},
        EndpointCase{"badPercent", u"https://api.example.com/%zz"_s, std::nullopt}),
    [](const ::testing::TestParamInfo<EndpointCase> &info) { return std::string(info.param.name); });

// Where the contract goes, from the base URL's host alone: this computer, the local network or the
// internet, in the words the confirm step and the chat show.
TEST(ServiceDestination, theHostSaysWhereTheContractGoes)
{
    using ServiceDestination::Kind;
    const QList<std::pair<QString, ServiceDestination::Destination>> cases{
        {u"http://127.0.0.1:8080/v1"_s, {Kind::thisComputer, u"127.0.0.1"_s}},
        {u"http://localhost:11434/v1"_s, {Kind::thisComputer, u"localhost"_s}},
        {u"http://[::1]:8000/v1"_s, {Kind::thisComputer, u"::1"_s}},
        {u"http://192.168.1.20:8000/v1"_s, {Kind::localNetwork, u"192.168.1.20"_s}},
        {u"http://10.0.0.5/v1"_s, {Kind::localNetwork, u"10.0.0.5"_s}},
        {u"http://172.20.1.1/v1"_s, {Kind::localNetwork, u"172.20.1.1"_s}},
        {u"http://172.32.1.1/v1"_s, {Kind::internet, u"172.32.1.1"_s}},
        {u"http://gpu-box:8080"_s, {Kind::localNetwork, u"gpu-box"_s}},
        {u"http://llm.office.lan/v1"_s, {Kind::localNetwork, u"llm.office.lan"_s}},
        {u"https://api.deepseek.com"_s, {Kind::internet, u"api.deepseek.com"_s}},
        {u" https://API.Example.com/v1 "_s, {Kind::internet, u"api.example.com"_s}},
    };
    for (const auto &[baseURL, expected] : cases)
        EXPECT_EQ(ServiceDestination::of(baseURL), expected) << baseURL.toStdString();
    // text reads the global interface language, so that language is set first; this test leaves it
    // set to Chinese.
    L::current = AppLanguage::chinese;
    EXPECT_EQ(ServiceDestination::text({Kind::thisComputer, u"127.0.0.1"_s}), u"本机模型：合同不会离开这台电脑"_s);
    EXPECT_EQ(ServiceDestination::text({Kind::localNetwork, u"gpu-box"_s}), u"局域网服务：gpu-box"_s);
    EXPECT_EQ(ServiceDestination::text({Kind::internet, u"api.deepseek.com"_s}), u"合同将发送到 api.deepseek.com"_s);
}

TEST(CancellationToken, defaultTokenIsNeverCancelled)
{
    const CancellationToken token;
    bool ran = false;
    // The registration is held so that the action stays registered, yet a default token never
    // fires it.
    auto registration = token.onCancel([&] { ran = true; });
    EXPECT_FALSE(token.isCancelled());
    EXPECT_FALSE(ran);
}

TEST(CancellationToken, actionsRunOnceInOrderAndWithdrawnOnesNever)
{
    CancellationSource source;
    QStringList log;
    auto first = source.token().onCancel([&] { log.append(u"first"_s); });
    // It is held in a unique_ptr so it can be destroyed before cancel; destroying a registration
    // withdraws its action.
    auto withdrawn = std::make_unique<CancellationRegistration>(source.token().onCancel([&] { log.append(u"x"_s); }));
    auto second = source.token().onCancel([&] { log.append(u"second"_s); });
    withdrawn.reset();
    source.cancel();
    // A second cancel runs nothing again, so each action appears in the log once.
    source.cancel();
    EXPECT_EQ(log, (QStringList{u"first"_s, u"second"_s}));
    EXPECT_TRUE(source.token().isCancelled());

    // Registered after the fact: runs at once.
    auto late = source.token().onCancel([&] { log.append(u"late"_s); });
    // Registering on a token that is already cancelled runs the action inside onCancel itself.
    EXPECT_EQ(log.last(), u"late"_s);
}

TEST(CancellationToken, actionMayWithdrawALaterOne)
{
    CancellationSource source;
    bool laterRan = false;
    std::optional<CancellationRegistration> later;
    // The first action destroys the later registration while cancel is still working through the
    // actions, and the later action must then be skipped.
    auto first = source.token().onCancel([&] { later.reset(); });
    later.emplace(source.token().onCancel([&] { laterRan = true; }));
    source.cancel();
    EXPECT_FALSE(laterRan);
}

TEST(CancellationToken, linkedSourceFollowsItsParentOnly)
{
    CancellationSource parent;
    // A child built from a parent's token can be cancelled on its own without affecting the
    // parent; only the parent's cancel reaches its children.
    CancellationSource child(parent.token());
    child.cancel();
    EXPECT_FALSE(parent.isCancelled());

    CancellationSource secondChild(parent.token());
    parent.cancel();
    EXPECT_TRUE(secondChild.isCancelled());
}

TEST(CancellableTaskSlot, startingAnewCancelsThePreviousTask)
{
    CancellableTaskSlot slot;
    const CancellationToken first = slot.start();
    // Each start cancels the token returned by the start before it.
    const CancellationToken second = slot.start();
    EXPECT_TRUE(first.isCancelled());
    EXPECT_FALSE(second.isCancelled());
    slot.cancel();
    EXPECT_TRUE(second.isCancelled());
}

TEST(FailureText, eachKindOfFailureInItsOwnWords)
{
    // L::current is global, so it is saved here and restored after the one text that depends on
    // it.
    const AppLanguage previous = L::current;
    L::current = AppLanguage::english;
    EXPECT_EQ(failureText(std::make_exception_ptr(ReviewError::decodingFailed())),
              u"Failed to parse model response."_s);
    L::current = previous;
    // A TransportError's message is passed through as it is; its second argument alone decides
    // isCancellation.
    EXPECT_EQ(failureText(std::make_exception_ptr(TransportError(u"Connection refused"_s, false))),
              u"Connection refused"_s);
    EXPECT_FALSE(isCancellation(std::make_exception_ptr(TransportError(u"Connection refused"_s, false))));
    EXPECT_TRUE(isCancellation(std::make_exception_ptr(TransportError(u"Operation canceled"_s, true))));
    EXPECT_FALSE(isCancellation(std::make_exception_ptr(ReviewError::missingAPIKey())));
}

} // namespace
