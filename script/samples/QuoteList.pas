{ Each comma-separated name quoted and joined by ", " }
function QuoteList(names);
var list, i;
begin
  list := CreateStringList;
  try
    list.Text := StringReplace(names, ',', #13#10);
    result := '';
    for i := 0 to list.Count - 1 do
    begin
      if i > 0 then
        result := result + ', ';
      result := result + QuotedStr(Trim(list[i]))
    end
  finally
    list.Free
  end
end;
