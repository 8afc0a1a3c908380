#include "platform/wayland/clipboard_wayland.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include "platform/x11/xdisplay.h"
#include "text/clipforms.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace clip {
namespace {

using Clock = std::chrono::steady_clock;

// Text types in the order we read them. The X11 names come from Xwayland's bridge. The plain
// names carry no charset: UTF-8 when the bytes are valid UTF-8, Latin-1 otherwise, as on X11.
enum class Form { Utf8, Latin1OrUtf8, Compound };
struct TextType {
    const char* name;
    Form form;
};
constexpr TextType kTextTypes[] = {
    {"text/plain;charset=utf-8", Form::Utf8}, {"UTF8_STRING", Form::Utf8},  {"text/plain", Form::Latin1OrUtf8},
    {"STRING", Form::Latin1OrUtf8},           {"TEXT", Form::Latin1OrUtf8}, {"COMPOUND_TEXT", Form::Compound},
};

const TextType* BestTextType(const std::vector<std::string>& offered)
{
    for (const TextType& t : kTextTypes)
        for (const std::string& o : offered)
            if (strcasecmp(o.c_str(), t.name) == 0) return &t;
    return nullptr;
}

// The same readings as the X11 clipboard's, cp1251 text that Wine read as Latin-1 included.
QString Decode(const QByteArray& bytes, Form form)
{
    const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
    std::u16string text;
    if (form == Form::Utf8)
        text = QString::fromUtf8(bytes).toStdU16String();
    else if (form == Form::Latin1OrUtf8)
        text = DecodeLatin1OrUtf8(view);
    else
        text = DecodeCompoundText(view);
    return QString::fromStdU16String(RecoverCp1251ReadAsLatin1(text));
}

int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A text larger than this is no group table; the rest is not read.
constexpr qsizetype kMaxTextBytes = 64 << 20;

}  // namespace

// ext_data_control_v1, the protocol's successor on newer compositors, is the same protocol under
// new names: every request and event in the same place with the same arguments, version 1 with
// the primary selection. The manager is bound under its own name; the objects made from it
// follow the same description.
const wl_interface* ExtManagerInterface()
{
    static const wl_interface ext = [] {
        wl_interface i = zwlr_data_control_manager_v1_interface;
        i.name = "ext_data_control_manager_v1";
        i.version = 1;
        return i;
    }();
    return &ext;
}

struct DataControlClipboard::Listeners {
    static void OnGlobal(void* self, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void OnGlobalRemove(void* self, wl_registry* registry, uint32_t name);
    static void OnDataOffer(void* self, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
    static void OnSelection(void* self, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
    static void OnFinished(void* self, zwlr_data_control_device_v1* device);
    static void OnPrimarySelection(void* self, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
    static void OnOfferType(void* offer, zwlr_data_control_offer_v1* proxy, const char* type);

    static const wl_registry_listener registry;
    static const zwlr_data_control_device_v1_listener device;
    static const zwlr_data_control_offer_v1_listener offer;
};

std::unique_ptr<DataControlClipboard> DataControlClipboard::Connect(int answerMs)
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // A socket handed over in WAYLAND_SOCKET belongs to Qt's connection, not to ours.
    const char* handed = std::getenv("WAYLAND_SOCKET");
    if (name == nullptr || *name == '\0' || (handed != nullptr && *handed != '\0')) return nullptr;
    wl_display* display = wl_display_connect(name);
    if (display == nullptr) return nullptr;
    std::unique_ptr<DataControlClipboard> board(new DataControlClipboard(display, answerMs));
    // The first answer brings the globals (and binds what we need), the second the device's
    // first selection.
    if (!board->Sync(answerMs) || !board->device_ || !board->Sync(answerMs)) return nullptr;
    return board;
}

DataControlClipboard::DataControlClipboard(wl_display* display, int answerMs) : display_(display), answerMs_(answerMs)
{
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &Listeners::registry, this);
}

DataControlClipboard::~DataControlClipboard()
{
    delete notifier_.data();
    if (x_) xcb_disconnect(x_);
    DropDevice();
    if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
    if (seat_) wl_seat_destroy(seat_);
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void DataControlClipboard::Start()
{
    if (broken_ || notifier_) return;
    notifier_ = new QSocketNotifier(wl_display_get_fd(display_), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier_.data(), &QSocketNotifier::activated, notifier_.data(), [this] { Pump(); });
    Pump();
}

ClipboardPath DataControlClipboard::Path()
{
    return platform::XClientInWaylandSession() ? ClipboardPath::Bridged : ClipboardPath::Direct;
}

bool DataControlClipboard::Serving() const { return !broken_ && device_ != nullptr; }

bool DataControlClipboard::HasText()
{
    return Serving() && selection_ != nullptr && !unreadable_ && BestTextType(selection_->types) != nullptr;
}

bool DataControlClipboard::HasTextFresh()
{
    // Asked anew: an offer that gave no text before may give it now.
    Sync(answerMs_);
    unreadable_ = false;
    return HasText();
}

TextRead DataControlClipboard::Text()
{
    if (!Pump() || !HasText()) return {};
    const TextType* type = BestTextType(selection_->types);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    // Only our end waits with a time limit; the owner writes to a plain pipe.
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    zwlr_data_control_offer_v1_receive(selection_->proxy, type->name, fds[1]);
    const bool sent = wl_display_flush(display_) >= 0 || errno == EAGAIN;
    ::close(fds[1]);
    if (!sent) {
        ::close(fds[0]);
        Broke();
        return {};
    }

    QByteArray bytes;
    bool complete = false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kReadMs);
    char chunk[65536];
    while (bytes.size() < kMaxTextBytes) {
        const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
        if (got > 0) {
            bytes.append(chunk, got);
            continue;
        }
        if (got == 0) {
            complete = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) break;
        pollfd p{fds[0], POLLIN, 0};
        const int left = MsLeft(deadline);
        if (left == 0 || ::poll(&p, 1, left) == 0) break;
    }
    ::close(fds[0]);
    if ((!complete && bytes.size() < kMaxTextBytes) || bytes.isEmpty()) {
        // An owner that hangs or sends nothing is not asked again by the watch: its offer counts
        // as no text until the next copy, and stays where it is.
        unreadable_ = true;
        return {};
    }
    return {Decode(bytes, type->form)};
}

void DataControlClipboard::Clear()
{
    if (!Pump() || !device_) return;
    // No selection at all; the compositor tells the owner its offer is cancelled.
    zwlr_data_control_device_v1_set_selection(device_, nullptr);
    // Our own news comes back as a selection event: the next question sees the empty clipboard.
    Sync(answerMs_);
    EmptyXClipboard();
}

void DataControlClipboard::EmptyXClipboard()
{
    // The compositor hands an X program's copy (the viewer under Wine) to Wayland, but after our
    // emptying the X program still owns it, and X programs would still be offered the text.
    if (!xAsked_) {
        xAsked_ = true;
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') return;
        x_ = xcb_connect(nullptr, nullptr);
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, std::strlen("CLIPBOARD"), "CLIPBOARD"), nullptr);
        if (atom) xClipboard_ = atom->atom;
        std::free(atom);
    }
    if (!x_ || xClipboard_ == 0 || xcb_connection_has_error(x_)) return;
    // No owner at all, as of the server's own time: never older than the owner's, so never refused.
    xcb_set_selection_owner(x_, XCB_NONE, xClipboard_, XCB_CURRENT_TIME);
    xcb_flush(x_);
}

void DataControlClipboard::SetChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

bool DataControlClipboard::Prepare()
{
    while (wl_display_prepare_read(display_) != 0)
        if (wl_display_dispatch_pending(display_) < 0) return false;
    return true;
}

bool DataControlClipboard::Pump()
{
    if (broken_) return false;
    if (!Prepare()) return Broke();
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        return Broke();
    }
    pollfd p{wl_display_get_fd(display_), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
        if (wl_display_read_events(display_) < 0) return Broke();
    } else {
        wl_display_cancel_read(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0) return Broke();
    return true;
}

bool DataControlClipboard::Sync(int ms)
{
    if (broken_) return false;
    bool done = false;
    static const wl_callback_listener listener = {
        [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; },
    };
    wl_callback* callback = wl_display_sync(display_);
    wl_callback_add_listener(callback, &listener, &done);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!done) {
        if (!Prepare()) break;
        if (done || (wl_display_flush(display_) < 0 && errno != EAGAIN)) {
            wl_display_cancel_read(display_);
            break;
        }
        pollfd p{wl_display_get_fd(display_), POLLIN, 0};
        const int left = MsLeft(deadline);
        if (left == 0 || ::poll(&p, 1, left) <= 0) {
            wl_display_cancel_read(display_);
            break;
        }
        if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) break;
    }
    wl_callback_destroy(callback);
    if (wl_display_get_error(display_) != 0) return Broke();
    return done;
}

bool DataControlClipboard::Broke()
{
    if (!broken_) {
        broken_ = true;
        if (notifier_) notifier_->setEnabled(false);
        DropDevice();
        Changed();
    }
    return false;
}

void DataControlClipboard::EnsureDevice()
{
    if (device_ || !manager_ || !seat_) return;
    device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
    zwlr_data_control_device_v1_add_listener(device_, &Listeners::device, this);
}

void DataControlClipboard::DropDevice()
{
    DropOffers();
    if (device_) {
        zwlr_data_control_device_v1_destroy(device_);
        device_ = nullptr;
    }
}

void DataControlClipboard::DropOffers()
{
    for (const std::unique_ptr<Offer>& offer : offers_) zwlr_data_control_offer_v1_destroy(offer->proxy);
    offers_.clear();
    selection_ = nullptr;
}

void DataControlClipboard::Changed()
{
    if (onChange_) onChange_();
}

void DataControlClipboard::SetSelection(Offer* offer)
{
    // Every offer but the new selection is done with: the old selection and offers never selected.
    std::erase_if(offers_, [offer](const std::unique_ptr<Offer>& o) {
        if (o.get() == offer) return false;
        zwlr_data_control_offer_v1_destroy(o->proxy);
        return true;
    });
    selection_ = offer;
    unreadable_ = false;
    Changed();
}

void DataControlClipboard::Listeners::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                                               uint32_t)
{
    auto* self = static_cast<DataControlClipboard*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
        self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        self->seatName_ = name;
    } else if (!self->manager_ && (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 ||
                                   std::strcmp(interface, ExtManagerInterface()->name) == 0)) {
        // Version 1 is all we use: the regular selection.
        const wl_interface* manager = std::strcmp(interface, ExtManagerInterface()->name) == 0
                                          ? ExtManagerInterface()
                                          : &zwlr_data_control_manager_v1_interface;
        self->manager_ = static_cast<zwlr_data_control_manager_v1*>(wl_registry_bind(registry, name, manager, 1));
        self->managerName_ = name;
    }
    self->EnsureDevice();
}

void DataControlClipboard::Listeners::OnGlobalRemove(void* data, wl_registry*, uint32_t name)
{
    auto* self = static_cast<DataControlClipboard*>(data);
    if (self->manager_ && name == self->managerName_) {
        self->DropDevice();
        zwlr_data_control_manager_v1_destroy(self->manager_);
        self->manager_ = nullptr;
        self->Changed();
    } else if (self->seat_ && name == self->seatName_) {
        const bool had = self->device_ != nullptr;
        self->DropDevice();
        wl_seat_destroy(self->seat_);
        self->seat_ = nullptr;
        if (had) self->Changed();
    }
}

void DataControlClipboard::Listeners::OnDataOffer(void* data, zwlr_data_control_device_v1*,
                                                  zwlr_data_control_offer_v1* proxy)
{
    auto* self = static_cast<DataControlClipboard*>(data);
    auto offer = std::make_unique<Offer>();
    offer->proxy = proxy;
    zwlr_data_control_offer_v1_add_listener(proxy, &Listeners::offer, offer.get());
    self->offers_.push_back(std::move(offer));
}

void DataControlClipboard::Listeners::OnSelection(void* data, zwlr_data_control_device_v1*,
                                                  zwlr_data_control_offer_v1* proxy)
{
    auto* self = static_cast<DataControlClipboard*>(data);
    Offer* offer = nullptr;
    if (proxy) offer = static_cast<Offer*>(zwlr_data_control_offer_v1_get_user_data(proxy));
    self->SetSelection(offer);
}

void DataControlClipboard::Listeners::OnFinished(void* data, zwlr_data_control_device_v1*)
{
    // The seat is gone; its device answers nothing any more.
    auto* self = static_cast<DataControlClipboard*>(data);
    self->DropDevice();
    self->Changed();
}

void DataControlClipboard::Listeners::OnPrimarySelection(void*, zwlr_data_control_device_v1*,
                                                         zwlr_data_control_offer_v1*)
{
}

void DataControlClipboard::Listeners::OnOfferType(void* data, zwlr_data_control_offer_v1*, const char* type)
{
    static_cast<Offer*>(data)->types.emplace_back(type);
}

const wl_registry_listener DataControlClipboard::Listeners::registry = {&OnGlobal, &OnGlobalRemove};
const zwlr_data_control_device_v1_listener DataControlClipboard::Listeners::device = {&OnDataOffer, &OnSelection,
                                                                                      &OnFinished, &OnPrimarySelection};
const zwlr_data_control_offer_v1_listener DataControlClipboard::Listeners::offer = {&OnOfferType};

}  // namespace clip
