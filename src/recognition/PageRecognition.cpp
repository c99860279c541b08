/*
 * Turns what the pactora-ocr helper leaves for one page into a PageReading, words its failures for
 * the user, and picks the Tesseract language for later pages from a page's text. readHelperOutput
 * checks, in order, the exit status, that the JSON line names the expected page, the error field
 * and then the text. The first check that fails decides the failure.
 */
#include "recognition/PageRecognition.h"

#include "core/L.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

QString PageReading::failureMessage(int pageNumber) const
{
    QString zh;
    QString en;
    // Each failure fills in a reason in both languages, which is then set into the shared sentence
    // for the page; none returns an empty string, not a message.
    switch (failure) {
    case Failure::none:
        return {};
    case Failure::renderFailed:
        zh = u"页面无法渲染"_s;
        en = u"the page could not be rendered"_s;
        break;
    case Failure::failedToStart:
        zh = u"无法启动文字识别程序 pactora-ocr"_s;
        en = u"the text recognition helper pactora-ocr could not be started"_s;
        break;
    case Failure::crashed:
        zh = u"文字识别程序意外退出"_s;
        en = u"the text recognition helper stopped unexpectedly"_s;
        break;
    case Failure::timedOut:
        zh = u"识别时间过长，已停止"_s;
        en = u"recognition took too long and was stopped"_s;
        break;
    case Failure::unreadableImage:
        zh = u"页面图像无法读取"_s;
        en = u"the page image could not be read"_s;
        break;
    case Failure::missingLanguageData:
        zh = u"缺少文字识别语言数据（软件包 tesseract-ocr-chi-sim、tesseract-ocr-eng）"_s;
        en = u"the text recognition language data is missing (packages tesseract-ocr-chi-sim, tesseract-ocr-eng)"_s;
        break;
    case Failure::badOutput:
        zh = u"文字识别程序返回了无法读取的结果"_s;
        en = u"the text recognition helper returned a result that cannot be read"_s;
        break;
    }
    return L::text(u"第 %1 页未能识别：%2。"_s, u"Page %1 could not be recognised: %2."_s)
        .arg(pageNumber)
        .arg(L::text(zh, en));
}

PageReading readHelperOutput(QProcess::ExitStatus status, int exitCode, const QByteArray &output, int page)
{
    PageReading reading;
    // A crash is judged before the output, since a killed helper may have written nothing or only
    // part of its line.
    if (status == QProcess::CrashExit) {
        reading.failure = PageReading::Failure::crashed;
        return reading;
    }
    const QJsonObject line = QJsonDocument::fromJson(output.trimmed()).object();
    // Empty or malformed output parses to an empty object, whose missing page reads as -1 and so
    // matches no page counted from 0; a line for another page is rejected the same way.
    if (line.value(u"page"_s).toInt(-1) != page) {
        reading.failure = PageReading::Failure::badOutput;
        return reading;
    }
    const QString error = line.value(u"error"_s).toString();
    // A nonzero exit without an error word, or with an unknown one, counts as badOutput.
    if (exitCode != 0 || !error.isEmpty()) {
        if (error == u"image")
            reading.failure = PageReading::Failure::unreadableImage;
        else if (error == u"language")
            reading.failure = PageReading::Failure::missingLanguageData;
        else
            reading.failure = PageReading::Failure::badOutput;
        return reading;
    }
    const QJsonValue text = line.value(u"text"_s);
    // A success line must carry text as a string, though an empty string passes; a missing
    // confidence reads as 0.
    if (!text.isString()) {
        reading.failure = PageReading::Failure::badOutput;
        return reading;
    }
    reading.text = text.toString();
    reading.confidence = line.value(u"confidence"_s).toInt();
    return reading;
}

std::optional<QString> RecognitionLanguage::fitting(const QString &text)
{
    // Too few letters say nothing about the language of the next pages.
    constexpr int kLettersToTell = 20;
    int letters = 0;
    int chinese = 0;
    // Working in UCS-4 counts a Han character outside the basic plane once, and digits and
    // punctuation are skipped as non-letters. With 100 letters and 30 Han characters, 60 < 100
    // rules out chi_sim and 600 ≥ 100 rules out eng, so both models are kept; with 4 Han, 80 < 100
    // gives eng.
    for (const char32_t point : text.toUcs4()) {
        if (!QChar::isLetter(point))
            continue;
        ++letters;
        if (QChar::script(point) == QChar::Script_Han)
            ++chinese;
    }
    if (letters < kLettersToTell)
        return std::nullopt;
    if (chinese * 2 >= letters)
        return u"chi_sim"_s;
    if (chinese * 20 < letters)
        return u"eng"_s;
    return QString::fromLatin1(unknown);
}
