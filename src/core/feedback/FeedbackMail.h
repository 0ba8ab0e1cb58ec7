#pragma once

#include <QString>
#include <QUrl>

// The feedback message as a mailto URL: the user's mail program opens it
// as a new message with the subject and the program's details filled in.
// Any missing detail reads "?".
struct FeedbackMail
{
    QString version;
    QString build;
    QString system; // the distribution's pretty name
    QString model;  // the machine model
    QString address;

    QString subject() const;
    // Room for the user's text, a line of two en dashes, then one line with
    // the program, version, build, system and model.
    QString body() const;
    // Empty when no address is known. Every query value is percent-encoded
    // (a space is %20, never "+"), so decoding gives back exactly the text.
    QUrl url() const;
};
