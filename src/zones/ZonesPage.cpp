#include "ZonesPage.h"

#include "LangText.h"
#include "ZonePanel.h"

#include <QVBoxLayout>

ZonesPage::ZonesPage(ZoneModel& zones, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZoneArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The panel lays itself out on its own resize, which also reaches it when the window was resized
    // while the music page was showing.
    skPan = new ZonePanel(zones, this);
    layout->addWidget(skPan);
}

void ZonesPage::applyLanguage()
{
    skPan->applyLanguage(languageFlag());
}
