#include "AccessRow.h"

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "core/symbols/SymbolPainter.h"
#include "ui/docs/QuietTextButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kSpacing = 14;
constexpr int kSymbolSize = 16;
constexpr int kCalloutSize = 12;

// The check mark beside "Zugriff erlaubt", in the text's colour.
class CheckMark : public QWidget
{
public:
    explicit CheckMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(kSymbolSize, kSymbolSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        SymbolPainter::draw(painter, rect(), QStringLiteral("checkmark.circle"),
                            palette().color(QPalette::WindowText));
    }
};

}

AccessRow::AccessRow(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_granted(new QWidget(this))
    , m_request(new QuietTextButton(QStringLiteral("Zugriff erlauben …"), 12, 26, true, this))
    , m_hint(new QLabel(QStringLiteral("Danach Quillmere in der Liste einschalten."), this))
{
    auto *granted = new QHBoxLayout(m_granted);
    granted->setContentsMargins(0, 0, 0, 0);
    granted->setSpacing(6);
    granted->addWidget(new CheckMark(m_granted));
    granted->addWidget(new QLabel(QStringLiteral("Zugriff erlaubt"), m_granted));
    m_granted->setObjectName(QStringLiteral("accessGranted"));

    m_request->setObjectName(QStringLiteral("accessButton"));
    connect(m_request, &QAbstractButton::clicked, &model, &AppModel::requestAccessibility);
    m_hint->setObjectName(QStringLiteral("accessHint"));
    QFont callout = m_hint->font();
    callout.setPixelSize(kCalloutSize);
    m_hint->setFont(callout);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addWidget(m_granted);
    row->addWidget(m_request);
    row->addWidget(m_hint);
    row->addStretch();
    connect(&model, &AppModel::trustedChanged, this, &AccessRow::showTrust);
    showTrust();
}

void AccessRow::showTrust()
{
    const bool trusted = m_model.trusted();
    m_granted->setVisible(trusted);
    m_request->setVisible(!trusted);
    m_hint->setVisible(!trusted);
}
