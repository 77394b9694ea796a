/*
 * Answers the key that is built in with the product constants.
 */
#include "desktop/app/update_key.h"

#include "product.h"

std::string zelvik::update_key() { return product::update_key; }
