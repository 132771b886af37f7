/*
 * Process-wide settings and a reset that puts each one back to its starting value.
 */
#include "driver/settings.h"

namespace pakto {

int16_t right_limit = 78;
int16_t tab_stop = 8;
int16_t blank_lines = 0;
int16_t comment_control = 0;
int16_t modula_mode = 0;

void reset_settings() {
  right_limit = 78;
  tab_stop = 8;
  blank_lines = 0;
  comment_control = 0;
  modula_mode = 0;
}

}  // namespace pakto
