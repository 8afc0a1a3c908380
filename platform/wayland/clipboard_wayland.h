// The clipboard of a Wayland compositor through its data-control protocol: a client may watch,
// read and empty the selection without having the keyboard focus, which is what the watch needs
// while the player copies in another program. Our own connection, not Qt's: it serves whatever
// platform Qt runs on.
#pragma once

#include <QPointer>
#include <QSocketNotifier>
#include <memory>
#include <string>
#include <vector>

#include "platform/clipboard_backend.h"

struct wl_display;
struct wl_interface;
struct xcb_connection_t;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;

namespace clip {

// The manager of ext_data_control_v1: the data-control protocol under its newer name.
const wl_interface* ExtManagerInterface();

class DataControlClipboard final : public Backend {
public:
    // Connects to the compositor named by WAYLAND_DISPLAY and asks for its globals, waiting at most
    // answerMs for each answer. Nothing when no compositor answers, or it offers no data-control
    // manager and no seat. Needs no application object.
    static std::unique_ptr<DataControlClipboard> Connect(int answerMs = kAnswerMs);

    ~DataControlClipboard() override;

    // Follows the clipboard from the event loop from now on; needs the application object.
    void Start() override;

    bool HasText() override;
    bool HasTextFresh() override;
    // Never busy: the owner writes into a pipe of ours; nobody holds the selection open.
    TextRead Text() override;
    void Clear() override;
    void SetChangeHandler(std::function<void()> handler) override;
    // Direct, unless Qt runs on X11 in this session (the user's QT_QPA_PLATFORM=xcb): then the
    // player's copies are taken as the X11 clipboard would see them, through the bridge.
    ClipboardPath Path() override;

    // Whether the connection still works and the compositor still offers the manager.
    bool Serving() const;

    // The longest wait for an answer of the compositor, and for the text of an offer.
    static constexpr int kAnswerMs = 2000;
    static constexpr int kReadMs = 3000;

    struct Offer {
        zwlr_data_control_offer_v1* proxy = nullptr;
        std::vector<std::string> types;
    };

private:
    explicit DataControlClipboard(wl_display* display, int answerMs);

    bool Pump();        // reads and dispatches what has arrived; never waits
    bool Sync(int ms);  // waits until the compositor has answered all we sent
    bool Broke();       // the connection is gone: no text from now on
    void EmptyXClipboard();
    void EnsureDevice();
    void DropDevice();
    void DropOffers();
    void Changed();
    void SetSelection(Offer* offer);

    struct Listeners;  // libwayland calls these
    bool Prepare();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    int answerMs_;
    bool broken_ = false;
    wl_seat* seat_ = nullptr;
    uint32_t seatName_ = 0;
    zwlr_data_control_manager_v1* manager_ = nullptr;
    uint32_t managerName_ = 0;
    zwlr_data_control_device_v1* device_ = nullptr;
    std::vector<std::unique_ptr<Offer>> offers_;  // introduced by the compositor, not yet replaced
    Offer* selection_ = nullptr;
    bool unreadable_ = false;  // the selection's owner sent no text in time (until asked afresh)
    QPointer<QSocketNotifier> notifier_;
    xcb_connection_t* x_ = nullptr;  // the desktop's X server (Xwayland), asked for at the first emptying
    bool xAsked_ = false;
    uint32_t xClipboard_ = 0;
    std::function<void()> onChange_;
};

}  // namespace clip
