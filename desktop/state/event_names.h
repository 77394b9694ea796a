// The events that the native side sends to the front end. Each is also in frontend/src/bridge/contract.ts,
// to which the lint stage holds these names.
#pragma once

#include <string>
#include <vector>

namespace zelvik::event_name {

inline constexpr char assistant_message[] = "assistant://message";
inline constexpr char assistant_exit[] = "assistant://exit";
inline constexpr char assistant_tick[] = "assistant://tick";
inline constexpr char assistant_config[] = "assistant://config";
inline constexpr char assistant_engine_progress[] = "assistant://engine-progress";
/// The agent could not store a conversation; the payload is its own line.
inline constexpr char assistant_unsaved[] = "assistant://unsaved";
inline constexpr char assistant_live_frame[] = "assistant-live-frame";
inline constexpr char assistant_distill_progress[] = "assistant-distill-progress";

inline constexpr char site_progress[] = "site://progress";

inline constexpr char voice_text[] = "voice://text";
inline constexpr char voice_level[] = "voice://level";
inline constexpr char voice_ended[] = "voice://ended";
inline constexpr char voice_mic_error[] = "voice://mic-error";
inline constexpr char voice_progress[] = "voice://progress";

inline constexpr char remote_status[] = "remote://status";
inline constexpr char remote_session[] = "remote://session";
inline constexpr char remote_message[] = "remote://message";
inline constexpr char remote_tick[] = "remote://tick";
inline constexpr char remote_pair_request[] = "remote://pair-request";

inline constexpr char session_closed[] = "session://closed";

/// What the names above begin with. A page sends events to other windows, but none of these.
inline const std::vector<std::string> native_event_prefixes = {"assistant://", "assistant-", "site://",
                                                               "voice://",     "remote://",  session_closed};

}  // namespace zelvik::event_name
