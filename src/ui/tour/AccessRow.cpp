/*
 * Shows either the granted label or the request button with its hint, and switches between them
 * whenever the model's trust changes. The button asks the model for accessibility access.
 */
#include "AccessRow.h"

#include "core/app/AppActions.h"
#include "core/app/AppModel.h"
#include "ui/docs/QuietTextButton.h"
#include "ui/settings/CheckedLabel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kSpacing = 14;
constexpr int kCalloutSize = 12;

}

AccessRow::AccessRow(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_granted(new CheckedLabel(QStringLiteral("Zugriff erlaubt"), this))
    , m_request(new QuietTextButton(QStringLiteral("Zugriff erlauben …"), 12, 26, true, this))
    , m_hint(new QLabel(QStringLiteral("Danach Quillmere in der Liste einschalten."), this))
{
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
    // The stretch keeps the visible items packed to the left.
    row->addStretch();
    connect(&model, &AppModel::trustedChanged, this, &AccessRow::showTrust);
    // Called once here so the row shows the current trust before any change is signalled.
    showTrust();
}

void AccessRow::showTrust()
{
    // The granted label and the request pair are never visible at the same time.
    const bool trusted = m_model.trusted();
    m_granted->setVisible(trusted);
    m_request->setVisible(!trusted);
    m_hint->setVisible(!trusted);
}
