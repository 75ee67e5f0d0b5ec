// Test support: the game's own verdict on a pack.mcmeta. It reads the file as
// the game does: UTF-8 through a buffered reader into Gson's JsonReader, not
// lenient, one value read by Gson's own JsonElement reader (what is after that
// value is never looked at), then the members the game needs: a "pack" object,
// "pack_format" a number taken as an int, and a "description" that is a
// string, an object or a list. A UTF-8 byte-order mark passes: Java's UTF-8
// reader hands it on as U+FEFF, and Gson's JsonReader skips one at the very
// start (a second one is a syntax error at line 1, column 1). Gson's strict
// reader also takes \' in a text, control characters inside a text, true,
// false and null in any letter case, and whatever follows the first value;
// a name given twice keeps its last value. Prints one line:
//   loads <pack_format as an int>
//   syntax <line> <column>        where Gson's reader stopped
//   fails <what is wrong>
import com.google.gson.JsonElement;
import com.google.gson.JsonObject;
import com.google.gson.JsonParseException;
import com.google.gson.internal.Streams;
import com.google.gson.stream.JsonReader;
import com.google.gson.stream.MalformedJsonException;
import java.io.BufferedReader;
import java.io.FileInputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

public class GsonVerdict {
  static String verdict(String strPath) throws Exception {
    JsonElement root;
    try (BufferedReader reader = new BufferedReader(
             new InputStreamReader(new FileInputStream(strPath), StandardCharsets.UTF_8))) {
      JsonReader json = new JsonReader(reader);
      json.setLenient(false);
      try {
        root = Streams.parse(json);
      } catch (JsonParseException e) {
        Throwable cause = e.getCause() != null ? e.getCause() : e;
        Matcher m = Pattern.compile("line (\\d+) column (\\d+)").matcher(cause.getMessage());
        return m.find() ? "syntax " + m.group(1) + " " + m.group(2) : "syntax ? ?";
      }
    }
    if (!root.isJsonObject())
      return "fails not an object";
    JsonElement pack = root.getAsJsonObject().get("pack");
    if (pack == null)
      return "fails no pack";
    if (!pack.isJsonObject())
      return "fails pack not an object";
    JsonObject obj = pack.getAsJsonObject();
    JsonElement format = obj.get("pack_format");
    if (format == null)
      return "fails no pack_format";
    if (!format.isJsonPrimitive() || !format.getAsJsonPrimitive().isNumber())
      return "fails pack_format not a number";
    int iFormat;
    try {
      iFormat = format.getAsInt();
    } catch (NumberFormatException e) {
      return "fails pack_format not an int";
    }
    JsonElement description = obj.get("description");
    if (description == null)
      return "fails no description";
    if (!(description.isJsonObject() || description.isJsonArray()
            || (description.isJsonPrimitive() && description.getAsJsonPrimitive().isString())))
      return "fails description not text";
    return "loads " + iFormat;
  }

  public static void main(String[] args) throws Exception {
    System.out.println(verdict(args[0]));
  }
}
