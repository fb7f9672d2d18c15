{ The text in capitals }
function Up(s);
begin
  result := UpperCase(s)
end;
