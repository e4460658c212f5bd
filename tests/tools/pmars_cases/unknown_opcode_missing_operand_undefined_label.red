; Broken: an unknown opcode, a missing operand and an undefined label.
;redcode-94
;assert 1
start  mvo 0, 1
       dat
       jmp nowhere
