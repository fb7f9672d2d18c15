// Laying out a large mini-HTML text: paragraphs of words, links, bold and
// coloured runs and line breaks, wrapped at a window's width.
#include "benchapplication.h"
#include "ui/html/htmltext.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Markup of about Bytes characters.
QString LargeText(qsizetype Bytes)
{
    static const char *const words[] = {"table", "field", "index", "the",  "of",   "schema",
                                        "key",   "value", "where", "join", "order"};
    QString html;
    html.reserve(Bytes + 256);
    int n = 0;
    while (html.size() < Bytes) {
        html += QStringLiteral("<p>");
        for (int w = 0; w < 40; ++w, ++n) {
            html += QLatin1String(words[n % 11]);
            html += QLatin1Char(' ');
            if (n % 9 == 0)
                html += QStringLiteral("<a href=\"qb:%1\" alt=\"item %1\">link %1</a> ").arg(n);
            if (n % 23 == 0)
                html += QStringLiteral("<b>bold &amp; <font color=#0000FF>red</font></b> ");
        }
        html += QStringLiteral("</p>");
        if (n % 5 == 0)
            html += QStringLiteral("<br>");
    }
    return html;
}

void BM_LayoutHtml(benchmark::State &state)
{
    BenchApplication();
    const QString html = LargeText(state.range(0));
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    painter.setFont(font);
    THtmlText text(html);
    text.SetWordWrap(true);
    text.SetWidth(780);
    for (auto _ : state) {
        // Dropping the previous layout is no part of laying out.
        state.PauseTiming();
        text.Invalidate();
        state.ResumeTiming();
        text.CalcLayout(&painter);
        benchmark::DoNotOptimize(text.Blocks().size());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

BENCHMARK(BM_LayoutHtml)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

} // namespace
