#pragma once

#include <QIcon>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class ZoneModel;

// The zone panel `skPan` of the device page: for each of the 136 slots of the ZoneModel an on/off picture
// button, a level display with "-" and "+", a name label and a remark label, built once and laid out anew
// on every resize. It forwards clicks to the model and shows what the model reports; it sends nothing.
class ZonePanel : public QWidget
{
    Q_OBJECT

public:
    struct SlotControls
    {
        QAbstractButton* button = nullptr;
        QLabel* level = nullptr;
        QPushButton* minus = nullptr;
        QPushButton* plus = nullptr;
        QLabel* name = nullptr;
        QLabel* remark = nullptr;
    };

    explicit ZonePanel(ZoneModel& model, QWidget* parent = nullptr);

    // Creates the 816 controls with updates held, so the window never shows them half built. Only the
    // first row is placed here; the rest waits for the first resize.
    void buildSlots();
    bool isBuilt() const { return !m_slots.empty(); }
    // Positions every slot for the panel's current size. Does nothing before buildSlots().
    void layoutSlots();
    // The all-zones group of the toolbar: its buttons act on every slot and it shows AllOn and AllLevel.
    void bindAllZonesGroup(
        QWidget* panAll, QAbstractButton* btnAll, QLabel* lblAll, QAbstractButton* butAdd, QAbstractButton* butJia);
    // The fixed words of the name and remark labels follow the language: exactly 1 is Chinese.
    void applyLanguage(int languageFlag);

    const SlotControls& slotControls(int slot) const { return m_slots.at(slot); }
    QLineEdit* remarkEditor() const { return m_editBz; }
    // The slot whose remark is being edited, -1 when none (or after a cancel).
    int editingSlot() const { return m_editTag; }

    static QIcon onPicture();
    static QIcon offPicture();

public slots:
    void BtnAllClick();
    void ButAddClick();
    void ButJiaClick();
    void BeginRemarkEdit(int slot);
    void EditBzExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createSlot(int slot);
    void showSlots(int first, int last);
    void showAllControl();
    void cancelRemarkEdit();

    ZoneModel& m_model;
    std::vector<SlotControls> m_slots;
    QLineEdit* m_editBz = nullptr;
    int m_editTag = -1;
    QIcon m_onPicture;
    QIcon m_offPicture;
    QAbstractButton* m_btnAll = nullptr;
    QLabel* m_lblAll = nullptr;
};
