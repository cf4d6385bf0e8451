/* The command loop: reads commands from the PC and answers them. */
#ifndef COMMANDS_H
#define COMMANDS_H

void commands_serve(void) __attribute__((noreturn));

/* Drops whatever command was in progress and serves from a fresh stack. */
void commands_restart(void) __attribute__((noreturn));

#endif
