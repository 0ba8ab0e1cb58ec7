// Times the emoji suggestions as a writer meets them: the cold load of the
// shipped table, then for every prefix (two letters on) of a list of words
// typed after a colon, finding the word before the caret plus ranking the
// whole list, as each keystroke does.
//
// Usage: bench_emoji [rounds]   (default 20)

#include "../support/Percentile.h"
#include "core/suggestions/EmojiIndex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;

    QElapsedTimer load;
    load.start();
    const qsizetype entries = EmojiIndex::all().size();
    const double loadMs = double(load.nsecsElapsed()) / 1e6;
    if (entries == 0) {
        std::printf("no emoji table at %s\n", qPrintable(EmojiIndex::dataPath()));
        return 1;
    }

    const QStringList words{"herz", "sonne", "lachen", "daumen", "katze", "regenbogen", "schneemann", "kaffee",
                            "geburtstag", "rakete", "glücklich", "straße", "heart", "thumbs", "fire", "party",
                            "xylophonzzz", "weihnachtsbaum", "flagge", "deutschland"};
    const QStringList recent{"❤️", "👍", "🎉"};
    std::vector<double> ms;
    int found = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &word : words) {
            for (qsizetype length = 2; length <= word.size(); ++length) {
                const QString text = QStringLiteral("Ein Satz und dann :") + word.left(length);
                QElapsedTimer timer;
                timer.start();
                if (const std::optional<EmojiIndex::Query> query = EmojiIndex::query(text, text.size()))
                    found += int(EmojiIndex::search(query->word, 8, recent).size());
                ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }
    }
    const Figures f = figuresOf(ms);
    std::printf("cold load of %lld emoji: %.1f ms\n", qlonglong(entries), loadMs);
    std::printf("query + search per keystroke (%zu keystrokes, %d results): median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                ms.size(), found, f.median, f.p99, f.max);
    std::printf("goal: <= 1 ms per keystroke\n");
    return 0;
}
