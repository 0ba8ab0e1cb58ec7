#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QStackedLayout;
class ReaderModel;
class OutlineHeadings;

// The right-hand panel of the docs window: the selected text's headings,
// each a click away, and how many words it holds. Follows the reader.
class OutlinePanel : public QWidget
{
    Q_OBJECT
public:
    explicit OutlinePanel(ReaderModel &reader, QWidget *parent = nullptr);

    QListView *headingList() const { return m_list; }

private:
    void showHeadings();
    void showStats();
    void applyPalette();

    ReaderModel &m_reader;
    OutlineHeadings *m_headings;
    QLabel *m_title;
    QLabel *m_empty;
    QListView *m_list;
    QStackedLayout *m_body;
    QLabel *m_count;
    QLabel *m_reading;
};
