#pragma once

#include <QtGlobal>

// Tells the presses of a held key from typed ones. The X server repeats a
// held key as a release and a press with the same time stamp; the toolkit
// marks such a press only when both have already arrived together, which a
// busy program misses. The shared time stamp does not depend on that.
class KeyRepeat
{
public:
    void released(quint32 scanCode, quint64 timestamp)
    {
        m_scanCode = scanCode;
        m_timestamp = timestamp;
    }

    // `flagged`: the toolkit already knows it is a repeat.
    bool isRepeat(quint32 scanCode, quint64 timestamp, bool flagged) const
    {
        return flagged || (scanCode != 0 && scanCode == m_scanCode && timestamp == m_timestamp);
    }

private:
    quint32 m_scanCode = 0;
    quint64 m_timestamp = 0;
};
