/*
 * Compiles each pattern at most once per process, under a mutex, and hands out references into a
 * cache that is never emptied.
 */
#include "Regex.h"

#include <QMutex>

#include <memory>
#include <unordered_map>

namespace Regex {

const QRegularExpression &cached(const QString &pattern)
{
    // Node-based, so references handed out stay valid as the cache grows.
    static std::unordered_map<QString, std::unique_ptr<QRegularExpression>> cache;
    static QMutex lock;
    // The lock is held through compiling too, so two threads asking for the same new pattern
    // compile it once and share one object.
    const QMutexLocker locker(&lock);
    auto found = cache.find(pattern);
    if (found != cache.end())
        return *found->second;
    auto expression = std::make_unique<QRegularExpression>(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!expression->isValid())
        qFatal("Quillmere: pattern %s does not compile: %s", qPrintable(pattern),
               qPrintable(expression->errorString()));
    expression->optimize();
    return *cache.emplace(pattern, std::move(expression)).first->second;
}

}
