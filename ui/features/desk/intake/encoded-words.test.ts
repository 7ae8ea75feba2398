import { describe, expect, it } from 'vitest';
import { decodeEncodedWords } from './encoded-words';

describe('decodeEncodedWords', () => {
  it.each([
    ['plain text stays', 'Records request', 'Records request'],
    ['base64', '=?UTF-8?B?Q2Fmw6kgcmVjb3Jkcw==?=', 'Café records'],
    [
      'Q with underscore for space',
      '=?utf-8?Q?Permit_records_for_Caf=C3=A9?=',
      'Permit records for Café',
    ],
    ['lower-case b', '=?utf-8?b?w6k=?=', 'é'],
    ['text around a word', 'Re: =?UTF-8?Q?r=C3=A9sum=C3=A9?= please', 'Re: résumé please'],
    ['space between adjacent words dropped', '=?UTF-8?Q?Caf?= =?UTF-8?Q?=C3=A9?=', 'Café'],
    ['character split across two words', '=?UTF-8?B?Q2Fmww==?=\t=?UTF-8?B?qQ==?=', 'Café'],
    ['space between a word and plain text kept', '=?UTF-8?Q?Caf=C3=A9?= menu', 'Café menu'],
    ['other charsets left alone', '=?ISO-8859-1?Q?Caf=E9?=', '=?ISO-8859-1?Q?Caf=E9?='],
    ['bad base64 left alone', '=?UTF-8?B?not*base64?=', '=?UTF-8?B?not*base64?='],
    ['language tag on the charset', '=?UTF-8*en?Q?Hello?=', 'Hello'],
  ])('%s', (_name, input, decoded) => {
    expect(decodeEncodedWords(input)).toBe(decoded);
  });
});
