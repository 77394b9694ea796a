// Reads Markdown. Loaded apart from the first screen; see loadMarkdown.
import { Marked, Tokenizer, type TokenizerExtension } from 'marked';

/** Chinese has no spaces, so by the standard's rules "**注意：**正文" would not be bold. */
const boldBesidePunctuation: TokenizerExtension = {
  name: 'boldBesidePunctuation',
  level: 'inline',
  tokenizer(source) {
    const [raw, text] = /^\*\*(?!\s)([^*`\n]+)(?<![\s\\])\*\*/.exec(source) ?? [];
    if (!raw || !text || !/^[“‘（《「【]|[”’）》」】，。：；！？、%]$/.test(text)) return undefined;
    return { type: 'strong', raw, text, tokens: this.lexer.inlineTokens(text) };
  },
};

/** For the same reason a bare address would run on through the rest of its sentence. */
function urlBeforePunctuation(this: Tokenizer, source: string) {
  return Tokenizer.prototype.url.call(this, /^[^\s，。：；！？、（）「」“”]*/.exec(source)![0]);
}

const marked = new Marked({
  gfm: true,
  breaks: true,
  extensions: [boldBesidePunctuation],
  tokenizer: { url: urlBeforePunctuation },
});

export const lex = (text: string) => marked.lexer(text);
