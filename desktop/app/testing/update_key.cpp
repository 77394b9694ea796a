/*
 * Looks the key up in the environment at each call.
 */
#include "desktop/app/update_key.h"

#include "platform/environment.h"

std::string zelvik::update_key() { return platform::get_env("ZELVIK_TEST_UPDATE_KEY").value_or(""); }
