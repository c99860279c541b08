/*
 * Builds contract PDFs for OCR tests and scores the recognised text. writeContractPdf first writes
 * every page as text to a scratch PDF and renders it through poppler into 300 dpi greyscale
 * images. It then writes the final PDF, where scanned pages draw their image and text pages draw
 * their text again. writeScannedCopy runs the same render step on an existing PDF. Page text comes
 * from a GB18030 fixture under PACTORA_TEST_DATA, a fixed English string, or a clause generator.
 * characterAccuracy compares expected and recognised text by edit distance.
 */
#include "support/ScanFixtures.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <poppler-qt6.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDpi = 300;

// Lays the text out inside 25 mm margins in a serif CJK face at 12 pt, as contracts are printed.
void drawTextPage(QPainter &painter, const QRect &pageRect, const QString &text)
{
    QFont font(u"Noto Serif CJK SC"_s);
    font.setPointSizeF(12);
    painter.setFont(font);
    // 25 × 300 × 10 / 254 = 75000 / 254, which truncates to 295 dots.
    const int margin = 25 * kDpi * 10 / 254; // 25 mm in dots
    painter.drawText(pageRect.adjusted(margin, margin, -margin, -margin), Qt::TextWordWrap | Qt::AlignLeft, text);
}

// The pages as they come out of poppler, each at 300 dpi in greyscale.
QList<QImage> renderPages(const QString &pdfPath)
{
    QList<QImage> images;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdfPath);
    // An unloadable PDF gives an empty list, which both callers treat as failure.
    if (!document)
        return images;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    for (int index = 0; index < document->numPages(); ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        QImage image = page ? page->renderToImage(kDpi, kDpi) : QImage();
        // One failed page discards every image, so a caller never gets a list that is out of step
        // with the pages.
        if (image.isNull())
            return {};
        images.append(image.convertToFormat(QImage::Format_Grayscale8));
    }
    return images;
}

// One PDF page per entry: an image filling the page, or else the text.
bool writePdf(const QString &path, const QList<FixturePage> &pages, const QList<QImage> &images)
{
    QPdfWriter writer(path);
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Zero margins make pageRect the whole sheet, so a scanned image covers the page edge to edge.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(u"PactoraReview tests"_s);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRect pageRect(0, 0, writer.width(), writer.height());
    for (qsizetype index = 0; index < pages.size(); ++index) {
        // begin() already opened the first page, so a new page is started only between pages.
        if (index > 0 && !writer.newPage())
            return false;
        const FixturePage &page = pages[index];
        if (page.scanned)
            painter.drawImage(pageRect, images.value(index));
        else
            drawTextPage(painter, pageRect, page.text);
        if (!page.stamp.isEmpty()) {
            painter.setFont(QFont(u"Noto Sans CJK SC"_s, 8));
            // The stamp's baseline area ends kDpi / 3 = 100 dots (a third of an inch) above the
            // bottom edge.
            painter.drawText(pageRect.adjusted(0, 0, 0, -kDpi / 3), Qt::AlignHCenter | Qt::AlignBottom, page.stamp);
        }
        // The pen width kDpi / 144 ≈ 2.08 dots is half a point. The table starts at 1/8 of the
        // width and at half the height, and it is 3/4 wide and 1/4 tall.
        if (page.ruled) {
            // Two columns, four rows, half-point rules, in the lower half of the page.
            painter.setPen(QPen(Qt::black, kDpi / 144.0));
            const QRect table(pageRect.width() / 8, pageRect.height() / 2, pageRect.width() * 3 / 4,
                              pageRect.height() / 4);
            // Five horizontal rules bound four rows, and three vertical rules bound two columns.
            for (int row = 0; row <= 4; ++row)
                painter.drawLine(table.left(), table.top() + row * table.height() / 4, table.right(),
                                 table.top() + row * table.height() / 4);
            for (int column = 0; column <= 2; ++column)
                painter.drawLine(table.left() + column * table.width() / 2, table.top(),
                                 table.left() + column * table.width() / 2, table.bottom());
        }
    }
    // end() reports whether the PDF was finished, so a failed final write shows up as false.
    return painter.end();
}

QString fixtureText(const QString &name, const char *encoding)
{
    // A missing or unreadable fixture gives an empty string, so the Chinese page then holds only
    // its appended lines.
    QFile file(QString::fromUtf8(qgetenv("PACTORA_TEST_DATA")) + u"/documents/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(encoding);
    return QString(decoder(file.readAll())).trimmed();
}

} // namespace

bool writeContractPdf(const QString &path, const QList<FixturePage> &pages)
{
    // The text version of every page first; its rendering is the picture of the scanned pages.
    QTemporaryDir scratch;
    const QString textPdf = scratch.filePath(u"text.pdf"_s);
    QList<FixturePage> asText = pages;
    // Each page keeps only its text, and its stamp and table are cleared. The rendered pictures
    // therefore hold neither, and the final pass draws those over them.
    for (FixturePage &page : asText)
        page = {page.text, false};
    if (!scratch.isValid() || !writePdf(textPdf, asText, {}))
        return false;
    const QList<QImage> images = renderPages(textPdf);
    // One image per page is required, so that index i of images matches page i in the final pass.
    if (images.size() != pages.size())
        return false;
    return writePdf(path, pages, images);
}

bool writeScannedCopy(const QString &textPdf, const QString &path)
{
    const QList<QImage> images = renderPages(textPdf);
    if (images.isEmpty())
        return false;
    // Default FixturePage has scanned set to true and an empty text and stamp, so every page is
    // only its image.
    return writePdf(path, QList<FixturePage>(images.size()), images);
}

QString chineseContractPage()
{
    return fixtureText(u"gb18030.txt"_s, "GB18030") +
           u"\n第三条 合同金额：人民币壹拾贰万捌仟伍佰元整（¥128,500.00）。\n第四条 本合同自2024年3月15日起生效。"_s;
}

QString englishContractPage()
{
    // The two pages of text.pdf, one after the other.
    return u"Service Agreement\nParty A: Example Buyer Ltd.\nArticle 2. Payment within 30 days.\n"
           "Article 3. The contract price is USD 128,500.00, payable by 15 March 2024."_s;
}

QStringList generatedChineseContract(int count)
{
    const QStringList parties = {u"北京示例科技有限公司"_s, u"上海样本咨询有限公司"_s, u"广州范例贸易有限公司"_s,
                                 u"深圳模板信息技术有限公司"_s};
    const QStringList subjects = {u"软件开发"_s, u"技术咨询"_s, u"设备维护"_s, u"数据处理"_s, u"培训"_s};
    QStringList pages;
    for (int page = 0; page < count; ++page) {
        QStringList lines;
        lines << u"服务合同（第%1页）"_s.arg(page + 1);
        for (int clause = 0; clause < 6; ++clause) {
            // n numbers clauses across pages. For example, page 1, clause 0 gives n = 7: partyA
            // parties[3], partyB parties[0], subject subjects[2], a date of 8/8, and an amount of
            // 10000 + 55433 % 90000 = 65433.
            const int n = page * 6 + clause + 1;
            const QString &partyA = parties[n % parties.size()];
            const QString &partyB = parties[(n + 1) % parties.size()];
            const QString &subject = subjects[n % subjects.size()];
            const int amount = 10000 + (n * 7919) % 90000;
            lines
                << u"第%1条 %2应于2024年%3月%4日前向%5支付%6服务费人民币%7元，逾期每日按未付金额的万分之五支付违约金。"_s
                       .arg(n)
                       .arg(partyA)
                       .arg(n % 12 + 1)
                       .arg(n % 28 + 1)
                       .arg(partyB, subject)
                       .arg(amount);
        }
        lines << u"本页所列条款与合同其他条款具有同等法律效力。"_s;
        pages << lines.join(u'\n');
    }
    return pages;
}

double characterAccuracy(const QString &expected, const QString &recognised)
{
    // Working on UCS-4 code points makes a character outside the BMP count as one, not as two
    // UTF-16 units.
    auto withoutSpace = [](const QString &text) {
        QList<char32_t> points;
        for (const char32_t point : text.toUcs4())
            if (!QChar::isSpace(point))
                points.append(point);
        return points;
    };
    const QList<char32_t> a = withoutSpace(expected);
    const QList<char32_t> b = withoutSpace(recognised);
    // An empty expected text scores 1.0 only against an empty recognition.
    if (a.isEmpty())
        return b.isEmpty() ? 1.0 : 0.0;
    // Levenshtein distance, two rows.
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    // The first row is the distance from an empty prefix of a to each prefix of b, which is j
    // edits.
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])});
        // After the swap, previous holds the row just computed, so once the loop ends
        // previous[b.size()] is the full distance.
        std::swap(previous, current);
    }
    // For example, expected 合同金额 against 合同全额 is distance 1 over 4, giving 0.75. The value is not
    // clamped, so a recognition much longer than expected can go below zero.
    return 1.0 - double(previous[b.size()]) / double(a.size());
}
