#pragma once
// The room client's callbacks. They run on the game's thread, inside RoomClient::Service (or,
// for a call's own sender, inside Rpc), never on the network thread. Override what you need.
#include <string>

#include "platform/rooms/RoomTypes.h"

namespace rooms {

class RoomListener {
 public:
  virtual ~RoomListener() = default;
  // Signed in to the service (after the custom authentication's answer).
  virtual void OnConnectedToMaster() {}
  // The game server's answer to the custom authentication (for this game: "name", "mu", "sigma").
  virtual void OnCustomAuthenticationResponse(const Properties& data) { (void)data; }
  // The sign-in was refused; the connection closes next (OnDisconnected follows).
  virtual void OnCustomAuthenticationFailed(const std::string& reason) { (void)reason; }
  virtual void OnJoinedLobby() {}
  virtual void OnCreatedRoom() {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(int code, const std::string& reason) { (void)code, (void)reason; }
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const Player& player) { (void)player; }
  virtual void OnPlayerLeftRoom(const Player& player) { (void)player; }
  virtual void OnMasterClientSwitched(const Player& master) { (void)master; }
  virtual void OnRoomPropertiesUpdate(const Properties& changed) { (void)changed; }
  virtual void OnPlayerPropertiesUpdate(const Player& target, const Properties& changed) { (void)target, (void)changed; }
  // A room object appeared: the room's own on joining it, and each new one after.
  virtual void OnRoomObjectCreated(const RoomObject& object) { (void)object; }
  // The service refused an operation (not in a room, not the master, too many properties ...).
  virtual void OnOperationRefused(const std::string& reason) { (void)reason; }
  virtual void OnDisconnected(const std::string& reason) { (void)reason; }
};

}  // namespace rooms
