#pragma once
// One queued delivery of a posted message to one receiver. Every record of one post shares the
// same data object.
#include <any>
#include <memory>
#include <string>

#include "platform/engine/GameObject.h"

struct Notification {
  std::string methodName;
  std::shared_ptr<const std::any> data;
  engine::Ref<engine::GameObject> receiver;

  const std::string& MethodName() const { return methodName; }
  const std::any& Data() const { return *data; }
  const engine::Ref<engine::GameObject>& Receiver() const { return receiver; }
};
