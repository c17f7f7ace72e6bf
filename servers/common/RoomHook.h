#pragma once
// The room service's web hook: a forwarded property change, POSTed as one JSON object to the
// game server, signed as HookSignature says. The service fills in who set what; the game
// server trusts the service's word on identities and nothing a client said about another
// player.
//
//   {"event": "roomProperties" | "playerProperties",
//    "room": "<name>", "roomId": "<the service's unique id of this room>",
//    "time": <service time in ms>,
//    "actor": <actor number of the member who set the change>,
//    "target": <actor number whose properties changed; playerProperties only>,
//    "changed": {"<key>": <value>, ...},
//    "actors": [{"actorNr": 1, "user": "<authenticated player id>", "name": "<nickname>",
//                "present": true,
//                "properties": {<the member's own player properties>},
//                "roomPropertiesSet": {"<key>": <the last value this member set>, ...}}, ...]}
//
// "actors" lists every member the room ever had, those who left included (present false), so
// what a departed player published still counts. A member can set only its own player
// properties. Values are JSON null, booleans, integers, numbers and strings.
namespace room_hook {

inline constexpr const char* kPath = "/roomHook";

inline constexpr const char* kEvent = "event";
inline constexpr const char* kRoomProperties = "roomProperties";
inline constexpr const char* kPlayerProperties = "playerProperties";
inline constexpr const char* kRoom = "room";
inline constexpr const char* kRoomId = "roomId";
inline constexpr const char* kTime = "time";
inline constexpr const char* kActor = "actor";
inline constexpr const char* kTarget = "target";
inline constexpr const char* kChanged = "changed";
inline constexpr const char* kActors = "actors";
inline constexpr const char* kActorNr = "actorNr";
inline constexpr const char* kUser = "user";
inline constexpr const char* kName = "name";
inline constexpr const char* kPresent = "present";
inline constexpr const char* kProperties = "properties";
inline constexpr const char* kRoomPropertiesSet = "roomPropertiesSet";

}  // namespace room_hook
