/*
 * Builds a main window whose only content is a centred, selectable label. The label shows one
 * caption per folder page from the data module, then the data file's path. The caption list is
 * filled once at construction, then patched entry by entry whenever the data module reports that a
 * page caption changed.
 */
#include "app/MainUnit.h"

namespace qv {

TfrmMain::TfrmMain(Tdm* dm, QWidget* parent) : QMainWindow(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Quorvane"));
    resize(800, 500);
    lblStatus = new QLabel(this);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setCentralWidget(lblStatus);
    connect(dm, &Tdm::pageCaptionChanged, this, [this](int page, const QString& caption) {
        // A page index outside the list built at construction is ignored. The redrawn text holds
        // only the captions, without the path shown at start.
        if (page >= 0 && page < m_captions.size()) m_captions[page] = caption;
        lblStatus->setText(m_captions.join(QStringLiteral("   ")));
    });
    FormCreate();
}

void TfrmMain::FormCreate()
{
    m_captions.clear();
    for (int page = Tdm::pgInbox; page <= Tdm::pgTrash; ++page) {
        Dataset* folder = m_dm->folderOfPage(page);
        // One caption per page, appended in page order. A folder that is not active shows its bare
        // name, without a record count.
        m_captions << (folder->active() ? Tdm::folderCaption(folder->name(), folder->recordCount()) : folder->name());
    }
    lblStatus->setText(m_captions.join(QStringLiteral("   ")) + QStringLiteral("\n\n") + m_dm->mainFilePath());
}

} // namespace qv
