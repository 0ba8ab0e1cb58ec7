/*
 * Builds a case-insensitive, numeric-aware collator on the system locale, or on German when that
 * locale is C.
 */
#include "NaturalOrder.h"

namespace NaturalOrder {

QCollator collator()
{
    const QLocale system;
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::German, QLocale::Germany) : system);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

}
