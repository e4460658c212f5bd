; Assembles with a warning: no assertion.
;redcode-94
;name Warned
;author Nobody
start  mov 0, 1
       end start
