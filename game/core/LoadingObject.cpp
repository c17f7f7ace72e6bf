/*
 * Enabling schedules Close by its registered name; disabling cancels it, so no old timer cuts a
 * later showing short.
 */
#include "game/core/LoadingObject.h"

#include "platform/engine/GameObject.h"

LoadingObject::LoadingObject() { RegisterHandler("Close", &LoadingObject::Close); }

void LoadingObject::OnEnable() { Invoke("Close", kLifetime); }

void LoadingObject::OnDisable() { CancelInvoke("Close"); }

void LoadingObject::Close() { gameObject().SetActive(false); }
