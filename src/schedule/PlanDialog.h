#pragma once

#include "PlanEditor.h"

#include <QDialog>

#include <array>
#include <functional>

class DateSpanEdit;
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimeEdit;

// The plan editor dialog, shown modally for one add or modify. It checks the input, writes the plan's
// song list and hands the plan's fields back; the caller writes the schedule row.
class PlanDialog : public QDialog
{
    Q_OBJECT

public:
    // `schedule` decides whether a new plan's name is free; `info` reads a file's title, artist and
    // duration; `extensions` is the engine's type mask ("*.wav;*.mp3;...;").
    PlanDialog(const PlanTable& schedule, StreamInfoFn info, QString extensions, QWidget* parent = nullptr);

    // Switches to modifying the given plan, with its days in the broadcast calendar; call before showing.
    void preload(const PlanTable::Plan& plan, const DateSpan& season = {});
    bool isSaved() const { return m_editor.isSaved(); }
    PlanTable::Plan plan() const { return m_editor.plan(); }
    DateSpan season() const { return m_editor.season(); }
    const PlanEditor& editor() const { return m_editor; }

    // The open-file and folder dialogs; tests answer in their place.
    void setFileChooser(std::function<QStringList()> chooser) { m_chooseFiles = std::move(chooser); }
    void setFolderChooser(std::function<QString()> chooser) { m_chooseFolder = std::move(chooser); }

    QLineEdit* EditName = nullptr;
    QTimeEdit* TimeStart = nullptr;
    QTimeEdit* TimeEnd = nullptr;
    QCheckBox* ChkAutoEnd = nullptr;
    QTimeEdit* TimeTotal = nullptr;
    QPushButton* BtnAddSong = nullptr;
    QPushButton* BtnAddDir = nullptr;
    QPushButton* BtnClear = nullptr;
    QPushButton* BtnDelete = nullptr;
    QGroupBox* GrpWeek = nullptr;
    std::array<QCheckBox*, 7> ChkWeek {};
    QGroupBox* GrpSeason = nullptr;
    QRadioButton* RdoAllYear = nullptr;
    QRadioButton* RdoSeason = nullptr;
    QRadioButton* RdoOneDay = nullptr;
    DateSpanEdit* SeasonDays = nullptr;
    QDateEdit* DateOneDay = nullptr;
    QGroupBox* GrpOrder = nullptr;
    std::array<QRadioButton*, 3> RdoOrder {};
    QTableWidget* GrdSong = nullptr;
    QLabel* LblNote = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnCancel = nullptr;

public slots:
    void BtnAddSongClick();
    void BtnAddDirClick();
    void BtnClearClick();
    void BtnDeleteClick();
    void BtnSaveClick();
    // A song row dropped onto the given row: the selected song moves there.
    void GrdSongDragDrop(int targetRow);

private:
    void buildControls();
    void showSongs();
    void showTimes();
    void showWeekdaysAndOrder();
    QGroupBox* makeSeasonGroup();
    void showSeason();
    DateSpan enteredSeason() const;
    void takeSeason();
    int checkedWeekdays() const;
    int checkedOrder() const;
    QWidget* focusTarget(PlanEditor::Focus focus) const;
    QString fileFilter() const;

    const PlanTable& m_schedule;
    StreamInfoFn m_info;
    QString m_extensions;
    PlanEditor m_editor;
    QButtonGroup* m_orderGroup = nullptr;
    std::function<QStringList()> m_chooseFiles;
    std::function<QString()> m_chooseFolder;
};
