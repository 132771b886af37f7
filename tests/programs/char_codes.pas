{ proof flags: -Mobjfpc }
// Character codes in octal and binary, beside the decimal and hexadecimal
// ones, alone and as parts of one character string.
program CharCodes;
var
  s, t: string;
  c: char;
begin
  c := #&101;                       // octal: A
  s := #&102#%1000011'd'#$45#70;    // BCdEF
  t := 'x'#%1011001#&132;           // xYZ
  writeln(c, ' ', s, ' ', t, ' ', ord(#&7), ' ', ord(#%11111111));
end.
