/*
 * Formats an error as text such as Error Domain=D Code=5 "text".
 */
#include "platform/service_management.h"

std::string NSError::description() const {
  return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" +
         localizedDescription_ + "\"";
}
