#pragma once

#include "support/LogLines.h"

// Catches the media log's lines (category "app.quillmere.Quillmere.focus.media").
class MediaLog : public LogLines
{
public:
    MediaLog()
        : LogLines("app.quillmere.Quillmere.focus.media")
    {
    }
};
