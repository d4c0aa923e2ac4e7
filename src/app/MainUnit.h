#pragma once

#include "store/dmUnit.h"

#include <QLabel>
#include <QMainWindow>

namespace qv {

// The main window. For now it shows that the data module opened and keeps the folder captions current.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(Tdm* dm, QWidget* parent = nullptr);

private:
    void FormCreate();
    Tdm* m_dm;
    QLabel* lblStatus;
    QStringList m_captions;
};

} // namespace qv
