/*
 * Writes cp932.txt from the system's own code page 932 conversions: D lines take bytes to one
 * UTF-16 unit, E lines take a unit back to bytes.
 */
#include <windows.h>
#include <stdio.h>
int main(void){
  FILE*f=fopen("cp932.txt","wb");
  /* decode: every single byte and every lead/trail pair */
  for(int b=0;b<256;b++){ char s[1]={(char)b}; WCHAR w[4]; int n=MultiByteToWideChar(932,MB_ERR_INVALID_CHARS,s,1,w,4); if(n==1) fprintf(f,"D %02X %04X\n",b,w[0]); }
  /* Requiring n == 1 drops pairs that decode as two characters, such as B1 41. */
  for(int l=0x80;l<256;l++) for(int t=0;t<256;t++){ char s[2]={(char)l,(char)t}; WCHAR w[4]; int n=MultiByteToWideChar(932,MB_ERR_INVALID_CHARS,s,2,w,4); if(n==1) fprintf(f,"D %02X%02X %04X\n",l,t,w[0]); }
  /* Surrogates are skipped, as half a pair is no character; the flag and `used` keep out
     substituted characters. */
  for(int u=1;u<0x10000;u++){ if(u>=0xD800&&u<0xE000) continue; WCHAR w[1]={(WCHAR)u}; char s[4]; BOOL used=FALSE; int n=WideCharToMultiByte(932,WC_NO_BEST_FIT_CHARS,w,1,s,4,NULL,&used); if(n>0&&!used){ fprintf(f,"E %04X ",u); for(int i=0;i<n;i++) fprintf(f,"%02X",(unsigned char)s[i]); fprintf(f,"\n"); } }
  fclose(f); return 0;
}
