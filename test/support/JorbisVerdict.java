// Test support: the game's own verdict on a sound file. It loads the file as the
// game loads a sound it does not stream: 8 KiB at a time into an Ogg sync state,
// page by page into the one stream that the first page starts, the three Vorbis
// headers, then every audio packet through synthesis to 16-bit PCM, which the
// audio library takes only as mono or stereo. Prints one line:
//   plays <channels> ended|unended
//   fails <what failed>
import com.jcraft.jogg.Packet;
import com.jcraft.jogg.Page;
import com.jcraft.jogg.StreamState;
import com.jcraft.jogg.SyncState;
import com.jcraft.jorbis.Block;
import com.jcraft.jorbis.Comment;
import com.jcraft.jorbis.DspState;
import com.jcraft.jorbis.Info;
import java.io.FileInputStream;
import java.io.InputStream;

public class JorbisVerdict {
  static final int CHUNK = 8192;

  static String verdict(InputStream in) throws Exception {
    SyncState oy = new SyncState();
    StreamState os = new StreamState();
    Page og = new Page();
    Packet op = new Packet();
    Info vi = new Info();
    Comment vc = new Comment();
    DspState vd = new DspState();
    Block vb = new Block(vd);
    oy.init();
    vi.init();
    vc.init();
    boolean fStream = false;
    boolean fEnded = false;
    int cHeaders = 0;
    float[][][] pcm = new float[1][][];
    int[] index = new int[2];
    long cSamples = 0;
    for (;;) {
      int ich = oy.buffer(CHUNK);
      int cb = in.read(oy.data, ich, CHUNK);
      if (cb <= 0)
        break;
      oy.wrote(cb);
      for (;;) {
        int r = oy.pageout(og);
        if (r == 0)
          break;
        if (r < 0)
          return "fails page";
        if (!fStream) {
          os.init(og.serialno());
          fStream = true;
        }
        if (os.pagein(og) < 0)
          return "fails stream";
        if (og.eos() != 0)
          fEnded = true;
        for (;;) {
          int p = os.packetout(op);
          if (p == 0)
            break;
          if (p < 0)
            return "fails hole";
          if (cHeaders < 3) {
            if (vi.synthesis_headerin(vc, op) < 0)
              return "fails header" + (cHeaders + 1);
            if (++cHeaders == 3) {
              if (vi.channels != 1 && vi.channels != 2)
                return "fails channels " + vi.channels;
              vd.synthesis_init(vi);
              vb.init(vd);
            }
            continue;
          }
          if (vb.synthesis(op) != 0)
            return "fails packet";
          vd.synthesis_blockin(vb);
          int n;
          while ((n = vd.synthesis_pcmout(pcm, index)) > 0) {
            // 16-bit PCM, as the sound goes to the audio library.
            for (int iChannel = 0; iChannel < vi.channels; ++iChannel)
              for (int i = 0; i < n; ++i) {
                int v = (int) (pcm[0][iChannel][index[iChannel] + i] * 32767.0);
                if (v > 32767) v = 32767;
                if (v < -32768) v = -32768;
              }
            vd.synthesis_read(n);
            cSamples += n;
          }
        }
      }
    }
    if (cHeaders < 3)
      return "fails cut" + (cHeaders + 1);
    return "plays " + vi.channels + (fEnded ? " ended" : " unended");
  }

  public static void main(String[] astrArgs) throws Exception {
    for (String strPath : astrArgs) {
      String str;
      try (InputStream in = new FileInputStream(strPath)) {
        str = verdict(in);
      } catch (Throwable t) {
        str = "fails thrown " + t.getClass().getSimpleName();
      }
      System.out.println(astrArgs.length > 1 ? strPath + ": " + str : str);
    }
  }
}
