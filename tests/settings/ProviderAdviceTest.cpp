#include "settings/ProviderAdvice.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ProviderAdvice, theEndpointPathPastedIntoTheBaseURLIsFoundAndRemoved)
{
    struct Case {
        QString baseURL;
        bool slip;
        QString fixed;
    };
    const Case cases[] = {
        {u"https://api.openai.com/v1/chat/completions"_s, true, u"https://api.openai.com/v1"_s},
        {u" https://api.openai.com/v1/chat/completions/ \n"_s, true, u"https://api.openai.com/v1"_s},
        {u"http://127.0.0.1:8080/Chat/Completions?api-version=2"_s, true, u"http://127.0.0.1:8080?api-version=2"_s},
        {u"https://api.deepseek.com"_s, false, u"https://api.deepseek.com"_s},
        {u"https://api.openai.com/v1"_s, false, u"https://api.openai.com/v1"_s},
        {u"https://example.com/chat/completions-proxy"_s, false, u"https://example.com/chat/completions-proxy"_s},
        {QString(), false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baseURL.toStdString());
        EXPECT_EQ(ProviderAdvice::hasEndpointPath(c.baseURL), c.slip);
        EXPECT_EQ(ProviderAdvice::withoutEndpointPath(c.baseURL), c.fixed);
    }
}

TEST(ProviderAdvice, plainHttpIsFlaggedOnlyForOtherHosts)
{
    struct Case {
        QString baseURL;
        bool inTheClear;
    };
    const Case cases[] = {
        {u"http://192.168.1.20:11434/v1"_s, true},
        {u"http://models.example.com/v1"_s, true},
        {u"HTTP://models.example.com"_s, true},
        {u"http://127.0.0.1:8080/v1"_s, false},
        {u"http://127.8.9.10/v1"_s, false},
        {u"http://[::1]:8080"_s, false},
        {u"http://localhost:11434/v1"_s, false},
        {u"http://LocalHost"_s, false},
        {u"https://models.example.com/v1"_s, false},
        {u"models.example.com/v1"_s, false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baseURL.toStdString());
        EXPECT_EQ(ProviderAdvice::sendsInTheClear(c.baseURL), c.inTheClear);
    }
}
