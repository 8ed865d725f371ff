#include "engine/input/midi_input.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "engine/core/log.h"

namespace engine {

namespace {

// The reading thread looks at the stop flag at least this often.
constexpr int kPollMilliseconds = 50;
constexpr unsigned int kSustainController = 64;

}  // namespace

struct MidiInput::Sequencer {
    snd_seq_t* handle = nullptr;
    snd_seq_port_info_t* portInfo = nullptr;

    ~Sequencer() {
        if (portInfo) snd_seq_port_info_free(portInfo);
        if (handle) snd_seq_close(handle);
    }
};

MidiInput::MidiInput() = default;

MidiInput::~MidiInput() {
    close();
}

bool MidiInput::open(const std::string& clientName) {
    if (isOpen()) return true;
    // libasound prints its own complaint to stderr when the device is missing; asking first
    // keeps a machine without MIDI quiet but for our one line.
    if (::access(kSequencerDevice, R_OK | W_OK) != 0) {
        Log::info(std::string("MIDI keyboards: no ALSA sequencer (") + kSequencerDevice +
                  "); playing without MIDI");
        return false;
    }
    auto seq = std::make_unique<Sequencer>();
    if (snd_seq_open(&seq->handle, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0 ||
        !seq->handle) {
        seq->handle = nullptr;
        Log::warning("MIDI keyboards: the ALSA sequencer cannot be opened; playing without MIDI");
        return false;
    }
    snd_seq_set_client_name(seq->handle, clientName.c_str());
    const int port = snd_seq_create_simple_port(
        seq->handle, "Keyboard in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0 || snd_seq_port_info_malloc(&seq->portInfo) < 0) {
        Log::warning("MIDI keyboards: no sequencer port could be made; playing without MIDI");
        return false;
    }
    seq_ = std::move(seq);
    client_ = snd_seq_client_id(seq_->handle);
    port_ = port;
    // The system's announcements tell of keyboards plugged in later.
    if (snd_seq_connect_from(seq_->handle, port_, SND_SEQ_CLIENT_SYSTEM,
                             SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0)
        Log::warning("MIDI keyboards: no news of new keyboards; connect them by hand");
    connectKeyboardsPresent();
    running_.store(true, std::memory_order_release);
    thread_ = std::thread([this] { read(); });
    Log::info("MIDI keyboards: connected ones play; others can connect to " +
              std::to_string(client_) + ":" + std::to_string(port_) + " (" + clientName + ")");
    return true;
}

void MidiInput::close() {
    if (!running_.exchange(false)) return;
    if (thread_.joinable()) thread_.join();
    seq_.reset();
    client_ = port_ = -1;
    senders_.store(0, std::memory_order_relaxed);
}

bool MidiInput::poll(MidiEvent& event) {
    const std::optional<MidiEvent> next = queue_.pop();
    if (!next) return false;
    event = *next;
    return true;
}

bool MidiInput::feed(const MidiEvent& event) {
    if (queue_.push(event)) return true;
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

std::optional<MidiEvent> MidiInput::decode(const snd_seq_event& event) {
    MidiEvent out;
    switch (event.type) {
        case SND_SEQ_EVENT_NOTEON:
        case SND_SEQ_EVENT_NOTEOFF: {
            const snd_seq_ev_note_t& note = event.data.note;
            const bool on = event.type == SND_SEQ_EVENT_NOTEON && note.velocity > 0;
            out.type = on ? MidiEvent::Type::NoteOn : MidiEvent::Type::NoteOff;
            out.channel = static_cast<std::uint8_t>(note.channel & 0x0F);
            out.note = static_cast<std::uint8_t>(note.note & 0x7F);
            out.value = static_cast<std::uint8_t>(note.velocity & 0x7F);
            return out;
        }
        case SND_SEQ_EVENT_CONTROLLER: {
            const snd_seq_ev_ctrl_t& control = event.data.control;
            if (control.param != kSustainController) return std::nullopt;
            out.type = MidiEvent::Type::Sustain;
            out.channel = static_cast<std::uint8_t>(control.channel & 0x0F);
            out.value = static_cast<std::uint8_t>(std::clamp(control.value, 0, 127));
            return out;
        }
        default:
            return std::nullopt;
    }
}

void MidiInput::connectIfKeyboard(int client, int port) {
    if (client == client_ || client == SND_SEQ_CLIENT_SYSTEM) return;
    snd_seq_port_info_t* info = seq_->portInfo;
    if (snd_seq_get_any_port_info(seq_->handle, client, port, info) < 0) return;
    const unsigned int caps = snd_seq_port_info_get_capability(info);
    const unsigned int sends = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    if ((caps & sends) != sends || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) return;
    // Hardware only: programs (and the through port) are connected by the player, or connect
    // themselves, as they would to any synthesizer.
    if (!(snd_seq_port_info_get_type(info) & SND_SEQ_PORT_TYPE_HARDWARE)) return;
    // Already connected is fine; the sequencer refuses the second one.
    snd_seq_connect_from(seq_->handle, port_, client, port);
}

void MidiInput::connectKeyboardsPresent() {
    snd_seq_client_info_t* clientInfo = nullptr;
    snd_seq_port_info_t* portInfo = nullptr;
    if (snd_seq_client_info_malloc(&clientInfo) < 0) return;
    if (snd_seq_port_info_malloc(&portInfo) < 0) {
        snd_seq_client_info_free(clientInfo);
        return;
    }
    snd_seq_client_info_set_client(clientInfo, -1);
    while (snd_seq_query_next_client(seq_->handle, clientInfo) >= 0) {
        const int client = snd_seq_client_info_get_client(clientInfo);
        snd_seq_port_info_set_client(portInfo, client);
        snd_seq_port_info_set_port(portInfo, -1);
        while (snd_seq_query_next_port(seq_->handle, portInfo) >= 0)
            connectIfKeyboard(client, snd_seq_port_info_get_port(portInfo));
    }
    snd_seq_port_info_free(portInfo);
    snd_seq_client_info_free(clientInfo);
}

void MidiInput::onAnnouncement(const snd_seq_event& event) {
    switch (event.type) {
        case SND_SEQ_EVENT_PORT_START:
            connectIfKeyboard(event.data.addr.client, event.data.addr.port);
            break;
        case SND_SEQ_EVENT_PORT_SUBSCRIBED:
        case SND_SEQ_EVENT_PORT_UNSUBSCRIBED: {
            const snd_seq_connect_t& link = event.data.connect;
            if (link.dest.client != client_ || link.dest.port != port_ ||
                link.sender.client == SND_SEQ_CLIENT_SYSTEM)
                break;
            if (event.type == SND_SEQ_EVENT_PORT_SUBSCRIBED) {
                senders_.fetch_add(1, std::memory_order_relaxed);
            } else if (senders_.load(std::memory_order_relaxed) > 0) {
                senders_.fetch_sub(1, std::memory_order_relaxed);
            }
            break;
        }
        default:
            break;
    }
}

void MidiInput::read() {
    std::array<pollfd, 8> fds{};
    const int count = std::min(snd_seq_poll_descriptors_count(seq_->handle, POLLIN),
                               static_cast<int>(fds.size()));
    snd_seq_poll_descriptors(seq_->handle, fds.data(), static_cast<unsigned int>(count), POLLIN);
    while (running_.load(std::memory_order_acquire)) {
        if (::poll(fds.data(), static_cast<nfds_t>(count), kPollMilliseconds) <= 0) continue;
        snd_seq_event_t* event = nullptr;
        int left = 0;
        // -ENOSPC: the sequencer dropped events while we were away; what follows is still good.
        while ((left = snd_seq_event_input(seq_->handle, &event)) >= 0 || left == -ENOSPC) {
            if (!event) continue;
            if (const std::optional<MidiEvent> midi = decode(*event)) {
                feed(*midi);
            } else {
                onAnnouncement(*event);
            }
            event = nullptr;
        }
    }
}

}  // namespace engine
