; Broken: an assertion that fails.
;redcode-94
;name Too small
;assert CORESIZE == 1
start  mov 0, 1
